#pragma once
// Navigation for the running game: the navigation mesh of the loaded scenes, built with
// Recast from their static level geometry when a scene is activated, and the DetourCrowd
// that moves every enabled NavAgent along it in the frame's AfterUpdate phase.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/nav/nav_mesh_settings.h"

namespace nav {

class NavAgent;

class NavWorld final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Navigation; }
  // The crowd's time step is clamped: a long frame must not fling agents through walls.
  static constexpr float kMaxCrowdStep = 0.1f;

  explicit NavWorld(engine::Engine& engine);
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  static NavWorld& Install(engine::Engine& engine);
  static NavWorld* Of(const engine::Engine& engine) { return engine.Service<NavWorld>(); }

  // Builds the mesh from the static geometry of every loaded scene, with the first
  // NavMeshSettings found (defaults otherwise). Enabled agents rejoin on the new mesh where
  // their objects are. False, with a log line, when nothing walkable came out.
  bool Rebuild();
  bool hasNavMesh() const;
  int polygonCount() const;
  double lastBuildMilliseconds() const;
  const NavMeshBuildSettings& settings() const;

  // The nearest point of the mesh within `halfExtents` of `point`.
  std::optional<engine::Vec3> NearestPoint(engine::Vec3 point,
                                           engine::Vec3 halfExtents = {2, 4, 2}) const;
  // Corners of the shortest path; it ends at the reachable point nearest to `to`. Empty
  // when either end is off the mesh.
  std::vector<engine::Vec3> FindPath(engine::Vec3 from, engine::Vec3 to) const;

  int agentCount() const;

  // EngineSystem
  void AfterUpdate() override;
  void SceneActivating(engine::Scene& scene) override;

 private:
  friend class NavAgent;
  struct Impl;

  void Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  bool Request(NavAgent& agent, engine::Vec3 target);
  void Reset(NavAgent& agent);

  engine::Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

// Registers the navigation component types that content can name.
void RegisterNavTypes(engine::TypeRegistry& registry);

}  // namespace nav

#pragma once
// The physics world of the running game: Bullet's collision world (no dynamics) holding
// the colliders of every loaded scene. It answers ray casts, sphere overlaps and capsule
// sweeps, and at every fixed physics step (0.02 s) it moves the colliders to their
// objects' transforms and reports contact begin / stay / end and trigger enter to the
// components of both objects. The Bullet world is rebuilt whenever a scene is activated;
// colliders of kept-alive objects move into the new one.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace physics {

class Collider;

struct RaycastHit {
  engine::Vec3 point{0};
  engine::Vec3 normal{0};  // surface normal at the hit, facing the ray's origin
  float distance = 0;      // from the ray's origin
  engine::Ref<Collider> collider;
  engine::Ref<engine::SceneObject> object;  // the collider's scene object
};

struct SweepHit {
  float fraction = 1;  // of the sweep, 0 at the start
  engine::Vec3 point{0};
  engine::Vec3 normal{0};  // facing against the sweep
  Collider* collider = nullptr;
};

class PhysicsWorld final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Physics; }
  // Two colliders closer than this count as touching (the capsule mover keeps a smaller gap).
  static constexpr float kContactOffset = 0.03f;

  explicit PhysicsWorld(engine::Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Install(engine::Engine& engine);
  static PhysicsWorld* Of(const engine::Engine& engine) { return engine.Service<PhysicsWorld>(); }

  // The nearest collider on a layer in `mask` along the ray within `maxDistance`. A
  // collider that contains the origin is not hit (a shot from inside the player's capsule
  // leaves it). `direction` need not be unit length.
  std::optional<RaycastHit> Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    TriggerQuery triggers = TriggerQuery::Ignore) const;
  std::optional<RaycastHit> Raycast(const engine::Ray& ray, float maxDistance,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    TriggerQuery triggers = TriggerQuery::Ignore) const {
    return Raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
  }
  // The ray from `camera` through a screen point (pixels, origin bottom-left).
  std::optional<RaycastHit> RaycastFromScreen(const engine::Camera& camera,
                                              engine::Vec2 screenPoint, float maxDistance,
                                              LayerMask mask = kDefaultRaycastLayers,
                                              TriggerQuery triggers = TriggerQuery::Ignore) const;

  // Colliders on a layer in `mask` that overlap the sphere; colliders of `ignore` skipped.
  std::vector<Collider*> OverlapSphere(engine::Vec3 center, float radius,
                                       LayerMask mask = kAllLayers,
                                       const engine::SceneObject* ignore = nullptr,
                                       TriggerQuery triggers = TriggerQuery::Ignore) const;
  bool CheckSphere(engine::Vec3 center, float radius, LayerMask mask = kAllLayers,
                   const engine::SceneObject* ignore = nullptr,
                   TriggerQuery triggers = TriggerQuery::Ignore) const;

  // Sweeps an upright capsule (end to end `height`) from one centre to another against
  // solid colliders on `mask`, skipping those of `ignore` and its descendants; the first hit.
  std::optional<SweepHit> SweepCapsule(float radius, float height, engine::Vec3 from,
                                       engine::Vec3 to, LayerMask mask,
                                       const engine::SceneObject* ignore) const;
  // How to push an upright capsule out of the solids it overlaps (zero when free).
  // Static geometry wins: the push out of a moving collider (an enemy pressing in) is at
  // most `movingPushLimit` and never ends inside static geometry, so a crowd cannot
  // shove the capsule into a wall; with a small limit the push out of a wall always
  // starts from the side the capsule came from.
  engine::Vec3 CapsuleDepenetration(float radius, float height, engine::Vec3 centerPosition,
                                    LayerMask mask, const engine::SceneObject* ignore,
                                    float movingPushLimit = 1e30f) const;

  // Colliders follow their objects at every fixed step and before the first query of a
  // frame; after moving objects in the middle of a frame, this brings them along at once.
  void SyncTransforms() const;

  // Whether colliders on two layers report contacts and trigger entries to each other.
  // Every pair does unless the level's PhysicsSettings (or this call) says otherwise;
  // each scene activation starts again from its own settings.
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  int colliderCount() const;
  uint64_t stepCount() const { return steps_; }

  // EngineSystem
  void FixedStep(float dt) override;
  void SceneActivating(engine::Scene& scene) override;

 private:
  friend class Collider;
  friend class CharacterCapsule;
  struct Impl;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Moves one collider to its object's pose now (the capsule mover after each move).
  void UpdatePose(Collider& collider);
  void EnsureSynced() const;
  void ReportContacts();

  engine::Engine& engine_;
  std::unique_ptr<Impl> impl_;
  uint64_t steps_ = 0;
};

// Registers the physics component types that content can name.
void RegisterPhysicsTypes(engine::TypeRegistry& registry);

}  // namespace physics

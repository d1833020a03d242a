#include "platform/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "crowd_settings.h"
#include "nav_mesh_builder.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"

namespace nav {

using engine::Vec3;

namespace {

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

constexpr int kQueryNodes = 2048;
constexpr int kInitialCrowdCapacity = 64;
const float kNearExtents[3] = {2, 4, 2};
const float kFarExtents[3] = {10, 20, 10};

Vec3 Horizontal(Vec3 v) {
  return {v.x, 0, v.z};
}

// Where the crowd should take the agent: `target` itself, or the point `stoppingDistance`
// short of it on the line from the agent (the agent's own feet when it is that close).
Vec3 AimOf(const NavAgent& a, Vec3 target) {
  if (a.stoppingDistance <= 0) return target;
  const Vec3 feet = a.transform().position() - Vec3(0, a.baseOffset, 0);
  const Vec3 away = Horizontal(feet - target);
  const float distance = glm::length(away);
  if (distance < 1e-4f) return feet;
  return target + away * (a.stoppingDistance / distance);
}

// Turns the object towards a horizontal heading by at most angularSpeed * dt.
void TurnTowards(engine::Transform& t, Vec3 heading, float angularSpeed, float dt) {
  const engine::Quat current = t.rotation();
  const engine::Quat wanted = engine::LookRotation(glm::normalize(heading));
  const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(current) * wanted)));
  const float step = angularSpeed * dt;
  t.SetRotation(angle <= step ? wanted : glm::slerp(current, wanted, step / angle));
}

// Near its destination an agent with a stopping distance re-aims once its approach side
// has changed this much, so it ends up on the side it actually comes from.
constexpr float kReaimDistance = 0.25f;
constexpr float kReaimRange = 3;
// Within this much beyond its stopping distance an agent faces its target, not its motion.
constexpr float kFaceRange = 0.3f;

// Agents placed on the very same point (several enemies brought to one spawn point) would
// never part: the crowd's separation has no direction between two equal positions. Each
// agent joins a little off its point instead, by an amount that depends only on its
// object, so runs stay reproducible.
Vec3 SpawnJitter(const NavAgent& a) {
  const float turn = static_cast<float>(a.object().slot() % 64) * 2.39996f;  // golden angle
  const float reach = 0.05f * std::max(a.radius, 0.01f);
  return {std::cos(turn) * reach, 0, std::sin(turn) * reach};
}

}  // namespace

struct NavWorld::Impl {
  NavMeshBuildSettings settings;
  // Declared so that the crowd goes first and the mesh last.
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  int capacity = 0;
  int polygons = 0;
  double buildMilliseconds = 0;
  dtQueryFilter filter;
  std::vector<NavAgent*> agents;  // enabled agents, in the order they joined

  // The mesh polygon nearest to a point (our space); zero when none is in reach.
  dtPolyRef Nearest(Vec3 point, const float extents[3], float out[3]) const {
    if (!query) return 0;
    float p[3];
    ToRecast(point, p);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(p, extents, &filter, &ref, out))) return 0;
    return ref;
  }

  void MakeCrowd(int newCapacity) {
    crowd.reset(dtAllocCrowd());
    capacity = newCapacity;
    if (!crowd || !crowd->init(capacity, CrowdGridRadius(settings), mesh.get())) {
      crowd.reset();
      capacity = 0;
    }
  }

  bool RequestTarget(NavAgent& a, Vec3 target) {
    if (!crowd || a.crowdIndex_ < 0) return false;
    a.aim_ = AimOf(a, target);
    float nearest[3];
    dtPolyRef ref = Nearest(a.aim_, kNearExtents, nearest);
    if (!ref) ref = Nearest(a.aim_, kFarExtents, nearest);
    if (!ref) return false;
    // A target cut off from the agent's part of the mesh still works: the crowd plans a
    // partial path and stops at its reachable end.
    return crowd->requestMoveTarget(a.crowdIndex_, ref, nearest);
  }

  void ApplyParams(NavAgent& a) {
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
  }

  // Puts an agent into the crowd at its object's position; grows the crowd when full.
  void AddToCrowd(NavAgent& a) {
    a.crowdIndex_ = -1;
    if (!crowd) return;
    float nearest[3];
    const Vec3 feet = a.transform().position() - Vec3(0, a.baseOffset, 0);
    if (!Nearest(feet + SpawnJitter(a), kNearExtents, nearest)) return;
    const dtCrowdAgentParams params = CrowdParamsOf(a);
    int index = crowd->addAgent(nearest, &params);
    if (index < 0) {
      Regrow(capacity * 2);
      if (!crowd) return;
      index = crowd->addAgent(nearest, &params);
      if (index < 0) return;
    }
    a.crowdIndex_ = index;
    a.placed_ = a.transform().position();
    ApplyParams(a);
    if (a.hasDestination_) a.hasDestination_ = RequestTarget(a, a.destination_);
  }

  // A bigger crowd with every agent in it again, where it stands, heading where it went.
  void Regrow(int newCapacity) {
    MakeCrowd(newCapacity);
    for (NavAgent* other : agents)
      if (other->crowdIndex_ >= 0) AddToCrowd(*other);
  }
};

NavWorld::NavWorld(engine::Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

NavWorld::~NavWorld() {
  for (NavAgent* a : impl_->agents) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
    a->worldSlot_ = -1;
  }
}

NavWorld& NavWorld::Install(engine::Engine& engine) {
  if (NavWorld* existing = Of(engine)) return *existing;
  return engine.AddService(std::make_unique<NavWorld>(engine));
}

bool NavWorld::hasNavMesh() const {
  return impl_->mesh != nullptr;
}
int NavWorld::polygonCount() const {
  return impl_->polygons;
}
double NavWorld::lastBuildMilliseconds() const {
  return impl_->buildMilliseconds;
}
const NavMeshBuildSettings& NavWorld::settings() const {
  return impl_->settings;
}

int NavWorld::agentCount() const {
  int n = 0;
  for (const NavAgent* a : impl_->agents) n += a->crowdIndex_ >= 0 ? 1 : 0;
  return n;
}

void NavWorld::SceneActivating(engine::Scene&) {
  Rebuild();
}

bool NavWorld::Rebuild() {
  Impl& im = *impl_;
  const auto started = std::chrono::steady_clock::now();
  im.crowd.reset();
  im.query.reset();
  im.mesh.reset();
  im.polygons = 0;
  for (NavAgent* a : im.agents) a->crowdIndex_ = -1;

  im.settings = NavMeshBuildSettings{};
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  bool foundSettings = false;
  for (engine::Scene* scene : engine_.loadedScenes()) {
    for (const auto& object : scene->objects()) {
      if (!foundSettings)
        if (auto* s = object->GetComponent<NavMeshSettings>()) {
          im.settings = s->buildSettings();
          foundSettings = true;
        }
    }
  }
  const auto mask = static_cast<physics::LayerMask>(im.settings.layerMask);
  for (engine::Scene* scene : engine_.loadedScenes())
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy() || !physics::InMask(mask, object->layer())) continue;
      for (physics::StaticGeometry* g : object->GetComponents<physics::StaticGeometry>())
        if (g->enabled()) physics::AppendTriangles(g->worldPose(), vertices, indices);
    }
  if (vertices.empty()) return false;  // a menu scene: nothing to walk on, nothing to say

  NavMeshBuildResult built = BuildNavMesh(im.settings, vertices, indices);
  im.buildMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!built.mesh) {
    engine_.log().Write("nav: no navigation mesh (" + built.error + ")");
    return false;
  }
  im.mesh = std::move(built.mesh);
  im.polygons = built.polygonCount;
  im.query.reset(dtAllocNavMeshQuery());
  if (!im.query || dtStatusFailed(im.query->init(im.mesh.get(), kQueryNodes))) {
    im.query.reset();
    im.mesh.reset();
    engine_.log().Write("nav: no navigation mesh (query set-up failed)");
    return false;
  }
  im.MakeCrowd(std::max(kInitialCrowdCapacity, static_cast<int>(im.agents.size()) * 2));
  for (NavAgent* a : im.agents) im.AddToCrowd(*a);
  engine_.log().Write("nav: navigation mesh of " + std::to_string(im.polygons) + " polygons");
  return true;
}

std::optional<Vec3> NavWorld::NearestPoint(Vec3 point, Vec3 halfExtents) const {
  const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float nearest[3];
  if (!impl_->Nearest(point, extents, nearest)) return std::nullopt;
  return FromRecast(nearest);
}

std::vector<Vec3> NavWorld::FindPath(Vec3 from, Vec3 to) const {
  const Impl& im = *impl_;
  std::vector<Vec3> corners;
  float start[3], end[3];
  const dtPolyRef startRef = im.Nearest(from, kNearExtents, start);
  const dtPolyRef endRef = im.Nearest(to, kNearExtents, end);
  if (!startRef || !endRef) return corners;
  constexpr int kMaxPolys = 256;
  dtPolyRef polys[kMaxPolys];
  int polyCount = 0;
  im.query->findPath(startRef, endRef, start, end, &im.filter, polys, &polyCount, kMaxPolys);
  if (polyCount == 0) return corners;
  float reachable[3];
  dtVcopy(reachable, end);
  if (polys[polyCount - 1] != endRef)
    im.query->closestPointOnPoly(polys[polyCount - 1], end, reachable, nullptr);
  float points[kMaxPolys * 3];
  int pointCount = 0;
  im.query->findStraightPath(start, reachable, polys, polyCount, points, nullptr, nullptr,
                             &pointCount, kMaxPolys);
  for (int i = 0; i < pointCount; ++i) corners.push_back(FromRecast(&points[i * 3]));
  return corners;
}

void NavWorld::Join(NavAgent& agent) {
  if (agent.worldSlot_ >= 0) return;
  agent.worldSlot_ = static_cast<int>(impl_->agents.size());
  impl_->agents.push_back(&agent);
  agent.world_ = this;
  impl_->AddToCrowd(agent);
}

void NavWorld::Leave(NavAgent& agent) {
  auto& list = impl_->agents;
  if (agent.worldSlot_ < 0 || agent.world_ != this) return;
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.world_ = nullptr;
  // The last agent takes the leaver's place: leaving costs the same with 20 or 1000.
  NavAgent* last = list.back();
  list[static_cast<size_t>(agent.worldSlot_)] = last;
  last->worldSlot_ = agent.worldSlot_;
  list.pop_back();
  agent.worldSlot_ = -1;
}

bool NavWorld::Request(NavAgent& agent, Vec3 target) {
  return impl_->RequestTarget(agent, target);
}

void NavWorld::Reset(NavAgent& agent) {
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

void NavWorld::AfterUpdate() {
  Impl& im = *impl_;
  if (!im.crowd || im.agents.empty()) return;
  const float dt = std::clamp(engine_.time().deltaTime, 0.0f, kMaxCrowdStep);

  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) {
      im.AddToCrowd(*a);  // placed off the mesh earlier; perhaps on it now
      continue;
    }
    const Vec3 now = a->transform().position();
    const Vec3 moved = now - a->placed_;
    if (glm::dot(moved, moved) > 1e-6f) {
      // Someone placed the object: the crowd owns positions, so leave and rejoin there.
      im.crowd->removeAgent(a->crowdIndex_);
      im.AddToCrowd(*a);
      continue;
    }
    if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ ||
        a->radius != a->appliedRadius_ || a->height != a->appliedHeight_) {
      const dtCrowdAgentParams params = CrowdParamsOf(*a);
      im.crowd->updateAgentParameters(a->crowdIndex_, &params);
      im.ApplyParams(*a);
    }
  }
  if (dt <= 0) return;
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0 || !a->hasDestination_ || a->stoppingDistance <= 0) continue;
    const Vec3 feet = a->transform().position() - Vec3(0, a->baseOffset, 0);
    if (glm::length(Horizontal(feet - a->destination_)) > a->stoppingDistance + kReaimRange)
      continue;
    if (glm::length(Horizontal(AimOf(*a, a->destination_) - a->aim_)) > kReaimDistance)
      im.RequestTarget(*a, a->destination_);
  }
  im.crowd->update(dt, nullptr);

  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ca = im.crowd->getAgent(a->crowdIndex_);
    if (!ca || !ca->active) continue;
    engine::Transform& t = a->transform();
    t.SetPosition(FromRecast(ca->npos) + Vec3(0, a->baseOffset, 0));
    a->placed_ = t.position();
    a->velocity_ = FromRecast(ca->vel);
    if (a->angularSpeed <= 0) continue;
    // Facing where it goes; standing, or at arm's length (jostled by its neighbours),
    // facing where it was heading for: an enemy against the player turns to the player.
    const Vec3 heading = Horizontal(a->velocity_);
    const Vec3 toDestination = Horizontal(a->latest_ - t.position());
    const bool atArmsLength = a->hasDestination_ && a->stoppingDistance > 0 &&
                              glm::length(toDestination) < a->stoppingDistance + kFaceRange;
    if (glm::dot(heading, heading) > 0.01f * 0.01f && !atArmsLength)
      TurnTowards(t, heading, a->angularSpeed, dt);
    else if (a->hasDestination_ && glm::dot(toDestination, toDestination) > 0.05f * 0.05f)
      TurnTowards(t, toDestination, a->angularSpeed, dt);
  }
  // Strikes and shots later in this frame must see the agents' colliders where they are.
  if (physics::PhysicsWorld* physics = physics::PhysicsWorld::Of(engine_))
    physics->SyncTransforms();
}

// How agents keep clear of each other. The crowd finds an agent's neighbours among the
// first 32 agents its proximity grid holds within the query range, and keeps the 6 nearest
// of those; separation and collision act on them alone. Over 12 radii a packed crowd fills
// the 32 with whoever comes first, often not the agents it touches, so agents stood inside
// each other unseen, against walls and round the player. Over 6 radii the touching ones
// are among the 32, and each query looks at fewer. The range is also how far ahead an
// agent sees walls to avoid: 4 radii made the maze's runner cut corners differently, 8
// let a pack in a corner stand inside each other again. crowd_frame_bench prints the gaps
// between agents and the cost next to a raw crowd of these same settings.
constexpr float kQueryRadii = 6;
constexpr float kPathOptimizationRadii = 30;
// Separation acts over the whole query range, so a stronger weight keeps two agents from
// passing each other at all; the spawn jitter is what parts agents placed on one point.
constexpr float kSeparationWeight = 2;

dtCrowdAgentParams CrowdParamsOf(const NavAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * kQueryRadii;
  p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.queryFilterType = 0;
  return p;
}

// The mesh's agent radius, within what was measured to keep the touching agents among the
// 32 the crowd looks at in a packed corner: grid cells 0.9 to 1.8 wide. Coarser cells
// (a floor of 1 before: 3 wide) widen every query to whole cells, finer ones fill the 32
// with the rows of cells that come first.
float CrowdGridRadius(const NavMeshBuildSettings& settings) {
  return std::clamp(settings.agentRadius, 0.3f, 0.6f);
}

void NavMeshSettings::Register(engine::TypeRegistry& registry) {
  registry.Component<NavMeshSettings>("NavMeshSettings")
      .Field("agentRadius", &NavMeshSettings::agentRadius, {0, 10})
      .Field("agentHeight", &NavMeshSettings::agentHeight, {0.1, 20})
      .Field("agentMaxClimb", &NavMeshSettings::agentMaxClimb, {0, 10})
      .Field("agentMaxSlope", &NavMeshSettings::agentMaxSlope, {0, 90})
      .Field("cellSize", &NavMeshSettings::cellSize, {0.05, 10})
      .Field("cellHeight", &NavMeshSettings::cellHeight, {0.05, 10})
      .Field("layerMask", &NavMeshSettings::layerMask);
}

void RegisterNavTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("nav")) return;
  physics::RegisterPhysicsTypes(registry);
  NavMeshSettings::Register(registry);
  NavAgent::Register(registry);
}

}  // namespace nav

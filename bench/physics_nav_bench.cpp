// Costs of our physics and navigation layer next to the raw libraries, in the same run:
// ray casts against a level of boxes, crowd updates of 20 to 1000 agents, and navigation
// mesh builds (a 60 x 60 level with 40 boxes, and every shipped level). After the
// benchmarks it prints the ratios "ours / raw".

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "nav_mesh_builder.h"
#include "platform/content/content_library.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"

namespace {

using engine::Vec3;

// A small deterministic generator, so that both sides of a comparison see the same level.
class Lcg {
 public:
  // The multiply and add wrap modulo 2^64. The top 24 bits fit a float exactly, so the result is
  // at least 0 and below 1.
  float Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }
  // Scales one draw: Range(-28, 28) with a draw of 0.25 gives -28 + 56 * 0.25 = -14.
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  // The seed is fixed, so a new Lcg replays the same sequence. Adding or removing a draw shifts
  // all the values after it.
  uint64_t state_ = 12345;
};

struct BoxSpec {
  Vec3 position;
  Vec3 size;
};

// Each box takes five draws, three for its size and two for its place. skip discards draws first,
// which gives a different layout from the same seed. The centre sits at half the height, so a box
// 2 high has y = 1 and stands on the ground plane. Only centres stay within halfExtent; a box 3
// wide can reach 1.5 past it.
std::vector<BoxSpec> ScatteredBoxes(int count, float halfExtent, uint64_t skip = 0) {
  Lcg rng;
  for (uint64_t i = 0; i < skip; ++i) rng.Next();
  std::vector<BoxSpec> boxes;
  for (int i = 0; i < count; ++i) {
    const Vec3 size(rng.Range(0.5f, 3), rng.Range(0.5f, 3), rng.Range(0.5f, 3));
    boxes.push_back(
        {{rng.Range(-halfExtent, halfExtent), size.y / 2, rng.Range(-halfExtent, halfExtent)},
         size});
  }
  return boxes;
}

// An engine with the physics world and navigation, and a level of boxes on a floor.
struct Level {
  // Types are registered before the systems are installed and the objects made. A floorSize of 0
  // leaves the floor out, as the ray benchmarks do, so that rays meet boxes alone, just as in the
  // raw Bullet world.
  explicit Level(const std::vector<BoxSpec>& boxes, float floorSize = 0) {
    physics::RegisterPhysicsTypes(engine.types());
    nav::RegisterNavTypes(engine.types());
    world = &physics::PhysicsWorld::Install(engine);
    navWorld = &nav::NavWorld::Install(engine);
    if (floorSize > 0) {
      engine::SceneObject& floor = engine.CreateObject("Floor");
      // The object stays inactive until its component has its size, so that it never becomes
      // active with the default one. The boxes below follow the same order.
      floor.SetActive(false);
      floor.AddComponent<physics::StaticFloor>()->size = {floorSize, floorSize};
      floor.SetActive(true);
    }
    for (const BoxSpec& b : boxes) {
      engine::SceneObject& o = engine.CreateObject("Box");
      o.SetActive(false);
      o.transform().SetPosition(b.position);
      o.AddComponent<physics::StaticBox>()->size = b.size;
      o.SetActive(true);
    }
    engine.RunFrames(1);  // a frame time for the crowd
  }
  engine::Engine engine{engine::EngineOptions{}};
  // Both pointers are borrowed from the references that Install returns; nothing here deletes
  // them.
  physics::PhysicsWorld* world = nullptr;
  nav::NavWorld* navWorld = nullptr;
};

struct RaySpec {
  Vec3 origin;
  Vec3 direction;
};

// Starts a new generator on each call, so both ray benchmarks cast identical rays. The heading
// covers a full turn and the slope is slight: with y = 0.1 the direction is about 1.005 long, so
// it is not exactly a unit vector.
std::vector<RaySpec> Rays(int count) {
  Lcg rng;
  std::vector<RaySpec> rays;
  for (int i = 0; i < count; ++i) {
    const float angle = rng.Range(0, 6.2831853f);
    rays.push_back({{rng.Range(-30, 30), rng.Range(0.2f, 2.5f), rng.Range(-30, 30)},
                    {std::sin(angle), rng.Range(-0.1f, 0.1f), std::cos(angle)}});
  }
  return rays;
}

constexpr int kBoxes = 300;
constexpr float kRayLength = 10;

void BM_RayOurs(benchmark::State& state) {
  Level level(ScatteredBoxes(kBoxes, 30));
  const auto rays = Rays(1024);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The mask wraps the index and works because 1024 is a power of two: i = 1024 gives ray 0
    // again.
    const RaySpec& r = rays[i++ & 1023];
    hits +=
        level.world->Raycast(r.origin, r.direction, kRayLength, physics::kAllLayers).has_value();
  }
  benchmark::DoNotOptimize(hits);
  // One ray is cast per iteration, so this is the share of rays that hit. It should come out close
  // to the raw benchmark's; a clear gap would mean the two sides are not doing equal work. Small
  // differences are normal, as the runs may stop at different rays.
  state.counters["hit%"] =
      100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayOurs);

void BM_RayRawBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  // Bullet keeps plain pointers to shapes and objects, so these vectors own them for the whole
  // benchmark. Holding them by unique_ptr keeps their addresses fixed while the vectors grow.
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const BoxSpec& b : ScatteredBoxes(kBoxes, 30)) {
    // btBoxShape takes half extents, so a box 3 wide is passed as 1.5.
    shapes.push_back(
        std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
    objects.push_back(std::make_unique<btCollisionObject>());
    objects.back()->setCollisionShape(shapes.back().get());
    objects.back()->setWorldTransform(btTransform(
        btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
    world.addCollisionObject(objects.back().get());
  }
  world.updateAabbs();
  const auto rays = Rays(1024);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const RaySpec& r = rays[i++ & 1023];
    // Bullet takes two end points, not a direction and a length. Normalizing first makes the
    // segment exactly kRayLength long, and its cost is part of the timed work.
    const Vec3 dir = glm::normalize(r.direction);
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const btVector3 to = from + btVector3(dir.x, dir.y, dir.z) * kRayLength;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hit%"] =
      100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
  // The objects are destroyed before the world, which was declared earlier, and the world's
  // destructor still walks its object list. They have to leave that list first.
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_RayRawBullet);

// ---- crowds: agents patrol between random points of a 60 x 60 level with 40 boxes

constexpr float kLevelHalf = 30;

struct Patrol {
  std::vector<Vec3> starts;
  std::vector<Vec3> goals;  // agents walk to goals[(k + n) % size] in turn
};

// Draws random points and keeps those with navigation mesh within 0.5 sideways and 2 up or down,
// so points inside boxes are mostly dropped and drawn again. The mesh must be built before the
// call, since the loops end only once enough points are found. Starts are drawn before goals, so
// the goals also depend on the agent count.
Patrol MakePatrol(nav::NavWorld& navWorld, int agents) {
  Lcg rng;
  Patrol p;
  while (static_cast<int>(p.starts.size()) < agents) {
    auto at = navWorld.NearestPoint({rng.Range(-28, 28), 0, rng.Range(-28, 28)}, {0.5f, 2, 0.5f});
    if (at) p.starts.push_back(*at);
  }
  while (p.goals.size() < 64) {
    auto at = navWorld.NearestPoint({rng.Range(-28, 28), 0, rng.Range(-28, 28)}, {0.5f, 2, 0.5f});
    if (at) p.goals.push_back(*at);
  }
  return p;
}

// Distance on the ground plane. Height is ignored, so an agent whose position is above or below
// the goal point can still arrive.
float Flat(Vec3 a, Vec3 b) {
  return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

void BM_CrowdOurs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Level level(ScatteredBoxes(40, kLevelHalf - 2, 7), 2 * kLevelHalf);
  level.navWorld->Rebuild();
  const Patrol patrol = MakePatrol(*level.navWorld, count);
  std::vector<nav::NavAgent*> agents;
  std::vector<size_t> leg(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& o = level.engine.CreateObject("Agent");
    o.transform().SetPosition(patrol.starts[static_cast<size_t>(i)]);
    agents.push_back(o.AddComponent<nav::NavAgent>());
    // Agent i begins with goal i and wraps after 64, so agents 0, 64 and 128 all head for goal 0
    // first.
    leg[static_cast<size_t>(i)] = static_cast<size_t>(i);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < agents.size(); ++i) {
      Vec3 goal = patrol.goals[leg[i] % patrol.goals.size()];
      // Within 1 unit counts as arrived, and the agent turns to the next goal in the same frame.
      if (Flat(agents[i]->transform().position(), goal) < 1)
        goal = patrol.goals[++leg[i] % patrol.goals.size()];
      agents[i]->SetDestination(goal);  // every frame, as the game does
    }
    // Called directly instead of running a whole engine frame, so the figure covers the navigation
    // step and the goal choice above, without the rest of the engine.
    level.navWorld->AfterUpdate();
  }
  state.counters["agents"] = count;
}
BENCHMARK(BM_CrowdOurs)->Arg(20)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CrowdRawDetour(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Level level(ScatteredBoxes(40, kLevelHalf - 2, 7), 2 * kLevelHalf);
  // The same mesh, built by the same Recast call, with a crowd of our own.
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  for (engine::SceneObject* o : level.engine.AllObjects())
    for (auto* g : o->GetComponents<physics::StaticGeometry>())
      physics::AppendTriangles(g->worldPose(), vertices, indices);
  // The query and the crowd below point into this mesh without owning it, so it must outlive them.
  // They are freed at the end of the function, before it goes out of scope.
  nav::NavMeshBuildResult built = nav::BuildNavMesh({}, vertices, indices);
  // This second mesh only serves MakePatrol, so that starts and goals are picked the same way as
  // in BM_CrowdOurs.
  level.navWorld->Rebuild();
  const Patrol patrol = MakePatrol(*level.navWorld, count);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(built.mesh.get(), 2048);
  dtCrowd* crowd = dtAllocCrowd();
  // Room for exactly count agents. The 1.0 is the largest agent radius the crowd must handle, and
  // the agents below use 0.5.
  crowd->init(count, 1.0f, built.mesh.get());
  // Zeroed first, so fields not set below stay 0, such as the filter type, which selects the
  // crowd's first query filter.
  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2;
  params.maxAcceleration = 8;
  params.maxSpeed = 3.5f;
  params.collisionQueryRange = 6;
  params.pathOptimizationRange = 15;
  params.separationWeight = 2;
  // separationWeight has an effect only because DT_CROWD_SEPARATION is among these flags.
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 3;
  // Half extents of the search box: 2 to each side and 4 up and down.
  const float extents[3] = {2, 4, 2};
  dtQueryFilter filter;
  // A move target needs a polygon as well as a point on it, so the goal is snapped to the mesh
  // first. A ref of 0 means no polygon was near, and the agent keeps the target it had.
  auto request = [&](int index, Vec3 goal) {
    float p[3], nearest[3];
    nav::ToRecast(goal, p);
    dtPolyRef ref = 0;
    query->findNearestPoly(p, extents, &filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(index, ref, nearest);
  };
  std::vector<size_t> leg(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float p[3];
    nav::ToRecast(patrol.starts[static_cast<size_t>(i)], p);
    // Agents fill an empty crowd in order, so agent i gets index i, which request and the loop
    // below rely on.
    crowd->addAgent(p, &params);
    leg[static_cast<size_t>(i)] = static_cast<size_t>(i);
    request(i, patrol.goals[static_cast<size_t>(i) % patrol.goals.size()]);
  }
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const Vec3 at = nav::FromRecast(crowd->getAgent(i)->npos);
      // A new target is requested only on arrival, while BM_CrowdOurs sets its destination every
      // frame. Whatever those repeated calls cost is therefore part of the ratio.
      if (Flat(at, patrol.goals[leg[static_cast<size_t>(i)] % patrol.goals.size()]) < 1)
        request(i, patrol.goals[++leg[static_cast<size_t>(i)] % patrol.goals.size()]);
    }
    crowd->update(1.0f / 60, nullptr);
  }
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  state.counters["agents"] = count;
}
BENCHMARK(BM_CrowdRawDetour)->Arg(20)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- navigation mesh builds

void BM_NavMeshBuild60x60With40Boxes(benchmark::State& state) {
  Level level(ScatteredBoxes(40, kLevelHalf - 2, 7), 2 * kLevelHalf);
  int polygons = 0;
  for (auto _ : state) {
    level.navWorld->Rebuild();
    polygons = level.navWorld->polygonCount();
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild60x60With40Boxes)->Unit(benchmark::kMillisecond);

// Every scene of the shipped content that has static geometry, built as loading does.
void RegisterShippedLevels() {
  try {
    // This engine only finds out which scenes end up with a navigation mesh; the benchmarks load
    // their own.
    auto probe = std::make_unique<engine::Engine>(engine::EngineOptions{});
    app::RegisterTypes(probe->types());
    engine::ContentLibrary::Install(*probe, FPS_BENCH_CONTENT_DIR);
    app::InstallSystems(*probe, app::Options{});
    for (int i = 0; i < probe->sceneSource()->SceneCount(); ++i) {
      const std::string name = probe->sceneSource()->SceneName(i);
      probe->LoadSceneNow(name);
      if (!nav::NavWorld::Of(*probe)->hasNavMesh()) continue;
      // The body runs later, when this loop and the probe are gone, so the lambda copies the name.
      // It loads the scene before the timed loop, leaving the rebuild alone to be measured.
      benchmark::RegisterBenchmark(("BM_NavMeshBuildLevel/" + name).c_str(),
                                   [name](benchmark::State& state) {
                                     engine::Engine e{engine::EngineOptions{}};
                                     app::RegisterTypes(e.types());
                                     engine::ContentLibrary::Install(e, FPS_BENCH_CONTENT_DIR);
                                     app::InstallSystems(e, app::Options{});
                                     e.LoadSceneNow(name);
                                     for (auto _ : state) nav::NavWorld::Of(e)->Rebuild();
                                   })
          ->Unit(benchmark::kMillisecond);
    }
  } catch (const std::exception& e) {
    // A failure ends the registration but not the program: levels registered so far and the
    // benchmarks above still run.
    std::fprintf(stderr, "shipped levels skipped: %s\n", e.what());
  }
}

// Console output plus the ratios of each "ours" benchmark to its raw counterpart.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  // Stores wall seconds per iteration: 0.5 s over 1000 iterations is kept as 0.0005. Aggregates
  // and failed runs are skipped, and with repetitions the last one replaces the earlier ones.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.error_occurred == false)
        seconds_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
  }
  // The ratios wait until here because they need both sides of a pair, which are reported at
  // different times.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nours / raw library, same run\n");
    Ratio("ray cast, 10 units, 300 boxes", "BM_RayOurs", "BM_RayRawBullet", 0);
    for (int n : {20, 100, 500, 1000})
      Ratio("crowd update, " + std::to_string(n) + " agents", "BM_CrowdOurs/" + std::to_string(n),
            "BM_CrowdRawDetour/" + std::to_string(n), n);
  }

 private:
  // Prints nothing if either side was filtered out or failed. For example, 300 us against 200 us
  // prints 1.50x, and with 20 agents also 15 us and 10 us per agent. An agents value of 0 prints
  // plain times instead.
  void Ratio(const std::string& label, const std::string& ours, const std::string& raw,
             int agents) {
    auto a = seconds_.find(ours), b = seconds_.find(raw);
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
    std::printf("  %-32s %6.2fx", label.c_str(), a->second / b->second);
    if (agents > 0)
      std::printf("   per agent: ours %.2f us, raw %.2f us", a->second * 1e6 / agents,
                  b->second * 1e6 / agents);
    else
      std::printf("   ours %.2f us, raw %.2f us", a->second * 1e6, b->second * 1e6);
    std::printf("\n");
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the library's own flags, so anything left is an error, caught before
  // the levels are loaded.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Must come before the run, which covers only benchmarks registered by then.
  RegisterShippedLevels();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

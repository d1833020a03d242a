// The whole frame of "Game" with 20 to 1000 enemies chasing a player who runs in a
// circle, next to a raw DetourCrowd of the same count on the same navigation mesh, in the
// same run. Prints, for each count: our frame (mean and p99), the raw crowd update, their
// ratio, the heap allocations per frame (all frames, and "steady": those that logged
// nothing, where a wave or a strike did not happen), the log lines per frame, the mean
// distance from each enemy to its nearest, the smallest distance between two and how many
// stand inside another (nearer than half their radii added up, as the crowd sets them); then
// our 1000 / 100 ratio against the raw crowd's own.
//
//   crowd_frame_bench [--counts 20,100,500,1000] [--frames N] [--trace-allocs N]

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "crowd_settings.h"
#include "enemies/object_pool.h"
#include "nav_mesh_builder.h"
#include "platform/core/scene_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/static_geometry.h"
#include "support/counting_allocator.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

struct Figures {
  double meanMs = 0;
  double p99Ms = 0;
};

Figures Summarise(std::vector<double> ms) {
  Figures f;
  if (ms.empty()) return f;
  for (double m : ms) f.meanMs += m;
  f.meanMs /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p99Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
  return f;
}

app::Options GameOptions() {
  app::Options o;
  o.headless = true;
  o.host = "none";
  o.scene = "Game";
  o.contentDir = FPS_BENCH_CONTENT_DIR;
  o.dataDir = std::filesystem::temp_directory_path() / "fpsgame-crowd-bench";
  return o;
}

// Where the player runs: a circle round its start, a quarter turn every 80 frames.
Vec3 PlayerAt(Vec3 home, int frame) {
  const float angle = 0.02f * static_cast<float>(frame);
  return home + Vec3(std::cos(angle) * 3, 0, std::sin(angle) * 3);
}

struct Spread {
  double mean = 0;
  double minimum = 0;
};

Spread SpreadOf(const std::vector<Vec3>& at) {
  Spread s;
  s.minimum = 1e9;
  double sum = 0;
  size_t pairs = 0;
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = i + 1; j < at.size(); ++j) {
      const double d = glm::length(Vec3(at[i].x - at[j].x, 0, at[i].z - at[j].z));
      sum += d;
      s.minimum = std::min(s.minimum, d);
      ++pairs;
    }
  s.mean = pairs ? sum / static_cast<double>(pairs) : 0;
  if (!pairs) s.minimum = 0;
  return s;
}

// Nearest neighbour distances: how closely the enemies stand where they meet the player,
// and how many stand inside another by more than half their radii added up.
struct Nearest {
  double mean = 0;
  int inside = 0;
};

Nearest NearestOf(const std::vector<Vec3>& at, const std::vector<float>& radii) {
  Nearest n;
  if (at.size() < 2) return n;
  double sum = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    double best = 1e9;
    bool inside = false;
    for (size_t j = 0; j < at.size(); ++j) {
      if (i == j) continue;
      const double d = glm::length(Vec3(at[i].x - at[j].x, 0, at[i].z - at[j].z));
      best = std::min(best, d);
      inside = inside || d < 0.5 * (radii[i] + radii[j]);
    }
    sum += best;
    n.inside += inside ? 1 : 0;
  }
  n.mean = sum / static_cast<double>(at.size());
  return n;
}

struct Result {
  int count = 0;
  Figures ours;
  Figures raw;
  double allocationsPerFrame = 0;
  double steadyAllocationsPerFrame = 0;  // over the frames that logged nothing
  double logLinesPerFrame = 0;
  Spread spread;
  Nearest nearest;
};

int traceAllocations = 0;  // --trace-allocs N: stack traces of the first N in the measured frames

Result Measure(int count, int warmup, int frames) {
  Result r;
  r.count = count;
  app::Session session(GameOptions());
  engine::Engine& e = session.engine();
  e.log().SetCapture(false);
  auto* spawner = e.Find("EnemySpawner")->GetComponent<enemies::InintEmenyManager>();
  spawner->initExampleObjPoolsize = count;
  e.RunFrames(1);  // the pools fill on their first frame
  spawner->ResetZombies(true);
  engine::SceneObject* player = e.FindWithTag("Player");
  const Vec3 home = player->transform().position();
  std::vector<nav::NavAgent*> agents;
  for (const auto& o : spawner->ExampleObjs)
    if (o && o->activeSelf())
      if (auto* a = o->GetComponent<nav::NavAgent>()) agents.push_back(a);

  long logLines = 0;
  e.log().AddSink([&logLines](std::string_view) { ++logLines; });
  int frame = 0;
  auto step = [&] {
    player->transform().SetPosition(PlayerAt(home, frame++));
    if (spawner->gameData) spawner->gameData->Health = 1000000;
    e.RunFrame(e.options().fixedFrameDt);
  };
  for (int i = 0; i < warmup; ++i) step();

  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  logLines = 0;
  const uint64_t allocationsBefore = fps_test::AllocationCount();
  fps_test::TraceNextAllocations(traceAllocations);
  uint64_t steadyAllocations = 0;
  int steadyFrames = 0;
  for (int i = 0; i < frames; ++i) {
    const long linesBefore = logLines;
    const uint64_t allocationsAtStart = fps_test::AllocationCount();
    const auto t0 = Clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (logLines == linesBefore) {
      steadyAllocations += fps_test::AllocationCount() - allocationsAtStart;
      ++steadyFrames;
    }
  }
  r.steadyAllocationsPerFrame =
      steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0;
  fps_test::TraceNextAllocations(0);
  r.allocationsPerFrame =
      static_cast<double>(fps_test::AllocationCount() - allocationsBefore) / frames;
  r.logLinesPerFrame = static_cast<double>(logLines) / frames;
  r.ours = Summarise(std::move(ms));
  std::vector<Vec3> at;
  for (nav::NavAgent* a : agents) at.push_back(a->transform().position());
  r.spread = SpreadOf(at);
  std::vector<float> radii;
  for (nav::NavAgent* a : agents) radii.push_back(a->radius);
  r.nearest = NearestOf(at, radii);

  // The raw crowd: the same mesh build, the same agent parameters and starting points,
  // chasing the same moving target, re-planning when it has moved as far as ours do.
  nav::NavWorld* navWorld = nav::NavWorld::Of(e);
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  for (engine::SceneObject* o : e.AllObjects())
    if (o->activeInHierarchy())
      for (auto* g : o->GetComponents<physics::StaticGeometry>())
        if (g->enabled()) physics::AppendTriangles(g->worldPose(), vertices, indices);
  nav::NavMeshBuildResult built = nav::BuildNavMesh(navWorld->settings(), vertices, indices);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(built.mesh.get(), 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(std::max(count, 1), nav::CrowdGridRadius(navWorld->settings()), built.mesh.get());
  const nav::NavAgent& model = *agents.front();
  const dtCrowdAgentParams params = nav::CrowdParamsOf(model);  // as the game sets them
  const float extents[3] = {2, 4, 2};
  dtQueryFilter filter;
  Vec3 requested(1e9f);
  auto request = [&](Vec3 goal) {
    float p[3], nearest[3];
    nav::ToRecast(goal, p);
    dtPolyRef ref = 0;
    query->findNearestPoly(p, extents, &filter, &ref, nearest);
    if (!ref) return;
    for (int i = 0; i < crowd->getAgentCount(); ++i)
      if (crowd->getAgent(i)->active) crowd->requestMoveTarget(i, ref, nearest);
    requested = goal;
  };
  for (size_t i = 0; i < agents.size(); ++i) {
    float p[3];
    nav::ToRecast(at[i] - Vec3(0, model.baseOffset, 0), p);
    crowd->addAgent(p, &params);
  }
  frame = 0;
  auto rawStep = [&] {
    const Vec3 target = PlayerAt(home, frame++);
    if (glm::length(target - requested) > model.repathDistance) request(target);
    crowd->update(static_cast<float>(e.options().fixedFrameDt), nullptr);
  };
  for (int i = 0; i < warmup; ++i) rawStep();
  std::vector<double> rawMs;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    rawStep();
    rawMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  r.raw = Summarise(std::move(rawMs));
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  return r;
}

std::vector<int> ParseCounts(const char* text) {
  std::vector<int> counts;
  std::string s(text);
  size_t start = 0;
  while (start < s.size()) {
    const size_t comma = s.find(',', start);
    counts.push_back(std::atoi(s.substr(start, comma - start).c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {20, 100, 500, 1000};
  int frames = 0;  // 0: a number that keeps each count to a few seconds
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--counts") {
      counts = ParseCounts(argv[i + 1]);
    } else if (flag == "--trace-allocs") {
      traceAllocations = std::atoi(argv[i + 1]);
    } else if (flag == "--frames") {
      frames = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "crowd_frame_bench: unknown option %s\n", argv[i]);
      return 1;
    }
  }
  // The game logs to stdout; the table goes to the original stdout, the log nowhere.
  FILE* table = fdopen(dup(fileno(stdout)), "w");
  if (!table || !std::freopen("/dev/null", "w", stdout)) return 1;
  std::fprintf(table, "%6s %10s %10s %10s %8s %10s %10s %10s %10s %10s %7s\n", "agents", "ours ms",
               "ours p99", "raw ms", "ratio", "allocs/fr", "steady", "logs/fr", "mean gap",
               "min gap", "inside");
  std::vector<Result> results;
  for (int count : counts) {
    const int n = frames > 0 ? frames : std::clamp(60000 / std::max(count, 1), 60, 600);
    const Result r = Measure(count, 120, n);
    results.push_back(r);
    std::fprintf(table, "%6d %10.3f %10.3f %10.3f %8.2f %10.2f %10.2f %10.2f %10.2f %10.2f %7d\n",
                 r.count, r.ours.meanMs, r.ours.p99Ms, r.raw.meanMs, r.ours.meanMs / r.raw.meanMs,
                 r.allocationsPerFrame, r.steadyAllocationsPerFrame, r.logLinesPerFrame,
                 r.nearest.mean, r.spread.minimum, r.nearest.inside);
    std::fflush(table);
  }
  const Result* hundred = nullptr;
  const Result* thousand = nullptr;
  for (const Result& r : results) {
    if (r.count == 100) hundred = &r;
    if (r.count == 1000) thousand = &r;
  }
  if (hundred && thousand) {
    const double ours = thousand->ours.meanMs / hundred->ours.meanMs;
    const double raw = thousand->raw.meanMs / hundred->raw.meanMs;
    std::fprintf(table, "1000 / 100: ours %.2f, raw crowd %.2f, ours / raw %.2f\n", ours, raw,
                 ours / raw);
  }
  return 0;
}

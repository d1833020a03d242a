// The shipped levels: navigation mesh build time of each, and the cost of a whole frame
// with the enemy pool full (20 enemies chasing a player who keeps moving).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/session.h"
#include "enemies/object_pool.h"
#include "platform/nav/nav_world.h"

namespace {

const char* const kLevels[] = {"BackHouse", "MiGong", "Game"};

app::Options LevelOptions(const char* level) {
  app::Options o;
  o.headless = true;
  o.host = "none";
  o.scene = level;
  o.contentDir = FPS_BENCH_CONTENT_DIR;
  o.dataDir = std::filesystem::temp_directory_path() / "fpsgame-levels-bench";
  return o;
}

void BM_LevelNavMeshBuild(benchmark::State& state) {
  const char* level = kLevels[state.range(0)];
  app::Session session(LevelOptions(level));
  session.engine().log().SetCapture(false);
  nav::NavWorld* nav = nav::NavWorld::Of(session.engine());
  for (auto _ : state) benchmark::DoNotOptimize(nav->Rebuild());
  state.SetLabel(std::string(level) + ", " + std::to_string(nav->polygonCount()) + " polygons");
}
BENCHMARK(BM_LevelNavMeshBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LevelFrameWithFullPool(benchmark::State& state) {
  const char* level = kLevels[state.range(0)];
  app::Session session(LevelOptions(level));
  engine::Engine& e = session.engine();
  e.RunFrames(1);  // the pools fill on their first frame
  auto* spawner = e.Find("EnemySpawner")->GetComponent<enemies::InintEmenyManager>();
  spawner->ResetZombies(true);
  engine::SceneObject* player = e.FindWithTag("Player");
  const engine::Vec3 home = player->transform().position();
  int active = 0;
  for (const auto& o : spawner->ExampleObjs) active += o && o->activeSelf();
  float angle = 0;
  for (auto _ : state) {
    // A player running round in a circle keeps every enemy re-planning and none winning.
    angle += 0.02f;
    player->transform().SetPosition(home +
                                    engine::Vec3(std::cos(angle) * 3, 0, std::sin(angle) * 3));
    if (spawner->gameData) spawner->gameData->Health = 1000000;
    e.RunFrame(e.options().fixedFrameDt);
  }
  state.SetLabel(std::string(level) + ", " + std::to_string(active) + " enemies");
}
BENCHMARK(BM_LevelFrameWithFullPool)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// What a frame of "Game" costs the CPU with the window renderer, before and after the
// lighting work: the player walks a fixed path round the arena with the pool's 20 enemies
// about, in a 1280 x 720 window. "before" draws every shape on its own without shadows,
// as the renderer did when each shape was a flat-lit box; "after" is the renderer as the
// game runs it (shadow map, merged static geometry, shapes out of view skipped) at each
// quality level, and once without shadows to show what they cost.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render_bench
//
// The frame is timed from the start of the engine's frame (which draws) to the end of
// glFinish, so the driver's work counts too: on Mesa's llvmpipe under Xvfb that is the
// rasterising itself; on a phone's GPU it is the submission. Not part of the test suite.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/session.h"
#include "enemies/object_pool.h"
#include "platform/render/render_quality.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace {

app::Options GameOptions() {
  app::Options o;
  o.headless = true;  // the bench opens its own window below
  o.host = "none";
  o.scene = "Game";
  o.contentDir = FPS_BENCH_CONTENT_DIR;
  o.dataDir = std::filesystem::temp_directory_path() / "fpsgame-render-bench";
  o.logFile = *o.dataDir / "log.txt";  // the match's lines, off the bench's table
  return o;
}

struct Variant {
  const char* name;
  render::RenderFeatures features;
  render::Quality quality;
};
const Variant kVariants[] = {
    {"before: every shape on its own, no shadows",
     {.staticBatching = false, .shadows = false, .culling = false},
     render::Quality::High},
    {"after: high, without shadows",
     {.staticBatching = true, .shadows = false},
     render::Quality::High},
    {"after: high", {}, render::Quality::High},
    {"after: medium", {}, render::Quality::Medium},
    {"after: low", {}, render::Quality::Low},
};

void BM_GameFrameInTheWindow(benchmark::State& state) {
  const Variant& variant = kVariants[state.range(0)];
  render::WindowOptions windowOptions;
  windowOptions.vsync = false;
  std::unique_ptr<render::GlWindow> window;
  try {
    window = std::make_unique<render::GlWindow>(windowOptions);
  } catch (const render::WindowError& e) {
    state.SkipWithError(e.what());
    return;
  }
  app::Session session(GameOptions());
  engine::Engine& e = session.engine();
  e.log().SetCapture(false);
  e.SetScreenSize(1280, 720);
  render::Renderer renderer(e, FPS_BENCH_CONTENT_DIR);
  renderer.SetFramebufferSize(1280, 720);
  renderer.SetFeatures(variant.features);
  render::RenderQuality::Set(e, variant.quality);

  e.RunFrames(1);  // the pools fill on their first frame
  auto* spawner = e.Find("EnemySpawner")->GetComponent<enemies::InintEmenyManager>();
  spawner->ResetZombies(true);
  int enemies = 0;
  for (const auto& o : spawner->ExampleObjs) enemies += o && o->activeSelf();
  engine::SceneObject* player = e.FindWithTag("Player");

  int frame = 0;
  double seconds = 0;
  for (auto _ : state) {
    // The same path every run: a 9-unit circle round the centre, looking along it.
    const float angle = static_cast<float>(frame++) * 0.01f;
    player->transform().SetPosition({std::cos(angle) * 9, 0, std::sin(angle) * 9 - 3});
    player->transform().SetRotation(engine::FromEuler({0, -glm::degrees(angle), 0}));
    if (spawner->gameData) spawner->gameData->Health = 1000000;
    const auto start = std::chrono::steady_clock::now();
    e.RunFrame(e.options().fixedFrameDt);
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window->Swap();
  }
  const render::RenderStats& stats = renderer.stats();
  state.counters["ms_per_frame"] = seconds * 1000 / static_cast<double>(frame);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["level_draws"] = stats.staticBatches;
  state.SetLabel(std::string(variant.name) + ", " + std::to_string(enemies) + " enemies");
}
BENCHMARK(BM_GameFrameInTheWindow)
    ->DenseRange(0, 4)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Whole matches and level loads, each figure from one run of this program.
//
// For each level: the load from the start of the load to the end of the level's first
// frame (the first load, which reads the level's files, and the mean of four more), with
// the navigation mesh build alone beside it; then one whole match played by the bot from
// the boot screen (runners, the easiest difficulty), with the level's frames in ms (mean
// and p99) and heap allocations per frame: over all the level's frames, and "steady",
// over the frames that logged nothing and in which the bot sent no input (the frames a
// wave, a strike, a shot or a turn did not make).
//
//   match_bench [--levels BackHouse,MiGong,Game] [--seed N] [--trace-allocs N]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "frame_figures.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_world.h"
#include "support/counting_allocator.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

using bench::Figures;
using bench::Summarise;

app::Options BaseOptions(const std::string& scene) {
  app::Options o;
  o.headless = true;
  o.scene = scene;
  o.contentDir = FPS_BENCH_CONTENT_DIR;
  o.dataDir = std::filesystem::temp_directory_path() / "fpsgame-match-bench";
  return o;
}

// Counts what the bot sends: a frame with input is not a steady one.
class InputCounter final : public input::InputObserver {
 public:
  long events = 0;
  void KeyChanged(input::Key, bool) override { ++events; }
  void MouseMoved(engine::Vec2, engine::Vec2) override { ++events; }
  void MouseButtonChanged(input::MouseButton, bool) override { ++events; }
  void Touched(int, input::TouchPhase, engine::Vec2) override { ++events; }
  void Tapped(engine::Vec2) override { ++events; }
  void PointerChanged(int, input::PointerPhase, engine::Vec2) override { ++events; }
  void ScriptedActionSet(const std::string&, const std::optional<input::InputValue>&) override {
    ++events;
  }
};

struct Load {
  double firstMs = 0, againMs = 0, navMs = 0;
  int polygons = 0;
};

// From the start menu, as the game loads a level: the load and the level's first frame.
Load MeasureLoad(const std::string& level) {
  Load l;
  app::Options o = BaseOptions("Start");
  o.host = "none";
  app::Session session(std::move(o));
  engine::Engine& e = session.engine();
  e.RunFrames(2);
  constexpr int kAgain = 4;
  for (int i = 0; i <= kAgain; ++i) {
    const auto t0 = Clock::now();
    e.LoadSceneNow(level);
    e.RunFrame(e.options().fixedFrameDt);
    const double ms = MsSince(t0);
    if (i == 0)
      l.firstMs = ms;
    else
      l.againMs += ms / kAgain;
  }
  nav::NavWorld* nav = nav::NavWorld::Of(e);
  const auto t0 = Clock::now();
  nav->Rebuild();
  l.navMs = MsSince(t0);
  l.polygons = nav->polygonCount();
  return l;
}

struct Match {
  long frames = 0;
  Figures frame;
  double allocationsPerFrame = 0, steadyAllocationsPerFrame = 0;
  long steadyFrames = 0;
  bool won = false;
};

Match MeasureMatch(const std::string& level, unsigned long long seed, int traceAllocations) {
  Match m;
  app::Options o = BaseOptions("0");
  o.autoplay = true;
  o.level = level;
  o.enemyKind = "runner";
  o.difficulty = "easy";
  o.seed = seed;
  o.autoReward = 0.5;
  app::Session session(std::move(o));
  engine::Engine& e = session.engine();
  long logLines = 0;
  e.log().AddSink([&logLines](std::string_view line) {
    ++logLines;
    (void)line;
  });
  InputCounter inputs;
  input::InputSystem::Of(e)->SetObserver(&inputs);

  std::vector<double> ms;
  ms.reserve(1 << 18);
  uint64_t allocations = 0, steadyAllocations = 0;
  bool traced = false;
  long levelFrames = 0;
  while (!session.Finished()) {
    const bool inLevel = e.activeScene() && e.activeScene()->name() == level;
    // Traces start ten seconds into the match, past the load and the first frames.
    if (inLevel && !traced && ++levelFrames > 600) {
      fps_test::TraceNextAllocations(traceAllocations);
      traced = true;
    }
    const long linesBefore = logLines, inputsBefore = inputs.events;
    const uint64_t allocationsBefore = fps_test::AllocationCount();
    const auto t0 = Clock::now();
    e.RunFrame(e.options().fixedFrameDt);
    const double frameMs = MsSince(t0);
    const uint64_t made = fps_test::AllocationCount() - allocationsBefore;
    // The frame that loads the menu again belongs to the menu.
    if (!inLevel || !e.activeScene() || e.activeScene()->name() != level) continue;
    if (e.FindByPath("MatchCanvas/GameWinPanel") &&
        e.FindByPath("MatchCanvas/GameWinPanel")->activeInHierarchy())
      m.won = true;
    ms.push_back(frameMs);
    allocations += made;
    if (logLines == linesBefore && inputs.events == inputsBefore) {
      steadyAllocations += made;
      ++m.steadyFrames;
    }
  }
  fps_test::TraceNextAllocations(0);
  input::InputSystem::Of(e)->SetObserver(nullptr);
  m.frames = static_cast<long>(ms.size());
  m.allocationsPerFrame = m.frames ? static_cast<double>(allocations) / m.frames : 0;
  m.steadyAllocationsPerFrame =
      m.steadyFrames ? static_cast<double>(steadyAllocations) / m.steadyFrames : 0;
  m.frame = Summarise(std::move(ms));
  return m;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) out.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> levels = {"BackHouse", "MiGong", "Game"};
  unsigned long long seed = 1;
  int traceAllocations = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--levels")
      levels = Split(value);
    else if (flag == "--seed")
      seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (flag == "--trace-allocs")
      traceAllocations = std::atoi(value.c_str());
    else {
      std::fprintf(stderr, "usage: match_bench [--levels A,B] [--seed N] [--trace-allocs N]\n");
      return 1;
    }
  }
  // The game logs to stdout; the figures keep the real one, the log goes nowhere.
  FILE* figures = fdopen(dup(STDOUT_FILENO), "w");
  if (!figures || !std::freopen("/dev/null", "w", stdout)) return 1;

  std::fprintf(figures, "%-10s %12s %12s %10s %9s\n", "level", "load first", "load again",
               "nav mesh", "polygons");
  for (const std::string& level : levels) {
    const Load l = MeasureLoad(level);
    std::fprintf(figures, "%-10s %9.1f ms %9.1f ms %7.1f ms %9d\n", level.c_str(), l.firstMs,
                 l.againMs, l.navMs, l.polygons);
    std::fflush(figures);
  }
  std::fprintf(figures, "\n%-10s %6s %8s %10s %10s %12s %14s\n", "level", "result", "frames",
               "mean ms", "p99 ms", "allocs/frame", "steady allocs");
  for (const std::string& level : levels) {
    const Match m = MeasureMatch(level, seed, traceAllocations);
    std::fprintf(figures, "%-10s %6s %8ld %10.3f %10.3f %12.2f %8.2f (%ld)\n", level.c_str(),
                 m.won ? "won" : "lost", m.frames, m.frame.meanMs, m.frame.p99Ms,
                 m.allocationsPerFrame, m.steadyAllocationsPerFrame, m.steadyFrames);
    std::fflush(figures);
  }
  std::fclose(figures);
  return 0;
}

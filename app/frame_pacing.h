#pragma once
// Pacing and measuring the window's frames.
//
// FramePacer holds each frame to a period with deadlines on the steady clock, so a
// frame that came early sleeps exactly the rest of its period (no truncation to whole
// milliseconds, no drift) and a late one starts the next period at once. With vsync the
// swap itself takes the period and the pacer never sleeps; without it (Xvfb, some
// drivers) the pacer keeps the loop at the display's rate instead of spinning.
//
// FrameStats collects frame times and answers their mean and 99th percentile; the window
// loop logs them every few seconds and shows them in the debug overlay (F3).

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FramePacer(double periodSeconds);
  // Sleeps until the end of the current period (if it has not passed) and starts the next.
  void Wait();
  double periodSeconds() const { return period_.count(); }

 private:
  std::chrono::duration<double> period_;
  Clock::time_point deadline_;
};

class FrameStats {
 public:
  FrameStats() { times_.reserve(8192); }  // seconds of frames without growing
  void Add(double seconds) { times_.push_back(seconds); }
  size_t count() const { return times_.size(); }
  double MeanMilliseconds() const;
  double P99Milliseconds() const;  // sorts a copy: call it a few times a second, not per frame
  // "frames: 60.0 per second, mean 16.67 ms, p99 17.10 ms" over what was added.
  std::string Summary(double overSeconds) const;
  void Clear() { times_.clear(); }

 private:
  std::vector<double> times_;
};

// "draws: 42, triangles: 51234, GPU 1.25 ms" ("GPU n/a" for a negative, unknown time).
std::string DrawSummary(int drawCalls, long long triangles, double gpuMilliseconds);

// A kept-alive canvas in the top-right corner that shows the frame figures while it is
// switched on (F3): the frame times and the renderer's draw figures. Created by the window loop;
// headless runs have none.
class DebugOverlay {
 public:
  explicit DebugOverlay(engine::Engine& engine);
  void Toggle();
  bool shown() const { return shown_; }
  void Show(const std::string& text);

 private:
  [[maybe_unused]] engine::Engine& engine_;  // unused yet; clang (the fuzz preset) warns
  engine::Ref<engine::SceneObject> root_;
  engine::Ref<engine::SceneObject> label_;
  bool shown_ = false;
};

}  // namespace app

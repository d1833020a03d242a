/*
 * Paces the frame loop, turns collected frame times into figures and shows text on a canvas. The
 * pacer carries one deadline from call to call and sleeps up to it. The statistics keep raw
 * seconds and convert to milliseconds only when asked. The overlay builds its objects once,
 * hidden, and afterwards only switches them and replaces the label's text.
 */
#include "app/frame_pacing.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"

namespace app {

// A negative period becomes zero, with which Wait never sleeps.
FramePacer::FramePacer(double periodSeconds)
    : period_(std::max(0.0, periodSeconds)), deadline_(Clock::now()) {}

void FramePacer::Wait() {
  const auto period = std::chrono::duration_cast<Clock::duration>(period_);
  // Adding to the old deadline, not to the current time, keeps oversleep from adding up: with 16
  // ms periods, waking at 17 still aims the next deadline at 32.
  deadline_ += period;
  const auto now = Clock::now();
  if (deadline_ > now) {
    std::this_thread::sleep_until(deadline_);
  } else {
    deadline_ = now;  // late: the next period starts now, no catching up in a burst
  }
}

double FrameStats::MeanMilliseconds() const {
  if (times_.empty()) return 0;
  double sum = 0;
  for (double t : times_) sum += t;
  return sum / static_cast<double>(times_.size()) * 1000.0;
}

double FrameStats::P99Milliseconds() const {
  if (times_.empty()) return 0;
  std::vector<double> sorted = times_;
  // With 200 times the index is 198, which leaves one value above it. nth_element settles just
  // that position, which is cheaper than a full sort.
  const size_t index = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index),
                   sorted.end());
  return sorted[index] * 1000.0;
}

std::string FrameStats::Summary(double overSeconds) const {
  char line[128];
  // A span of zero or less reports 0.0 per second instead of dividing by it.
  std::snprintf(line, sizeof line, "frames: %.1f per second, mean %.2f ms, p99 %.2f ms",
                overSeconds > 0 ? static_cast<double>(times_.size()) / overSeconds : 0.0,
                MeanMilliseconds(), P99Milliseconds());
  return line;
}

std::string DrawSummary(int drawCalls, long long triangles, double gpuMilliseconds) {
  char line[128];
  char gpu[32] = "GPU n/a";
  if (gpuMilliseconds >= 0) std::snprintf(gpu, sizeof gpu, "GPU %.2f ms", gpuMilliseconds);
  std::snprintf(line, sizeof line, "draws: %d, triangles: %lld, %s", drawCalls, triangles, gpu);
  return line;
}

DebugOverlay::DebugOverlay(engine::Engine& engine) : engine_(engine) {
  engine::SceneObject& root = engine.CreateObject("DebugOverlay");
  // Matches shown_, which starts false, so the first Toggle shows the overlay.
  root.SetActive(false);
  root.KeepAlive();
  auto* canvas = root.AddComponent<ui::Canvas>();
  canvas->sortingOrder = 32000;  // over every screen of the game
  engine::SceneObject& label = engine.CreateObject("Figures");
  label.transform().SetParent(&root.transform(), false);
  auto* rect = label.AddComponent<ui::LayoutRect>();
  rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
  rect->anchoredPosition = {-12, -12};
  rect->sizeDelta = {520, 60};  // two lines: frames, then draws
  auto* text = label.AddComponent<ui::TextLabel>();
  text->fontSize = 18;
  text->color = {1, 1, 0.3f, 1};
  text->raycastTarget = false;  // never in the way of a tap
  text->alignment = ui::TextAlignment::UpperRight;
  root_ = &root;
  label_ = &label;
}

void DebugOverlay::Toggle() {
  shown_ = !shown_;
  if (engine::SceneObject* root = root_.Get()) root->SetActive(shown_);
}

void DebugOverlay::Show(const std::string& line) {
  if (engine::SceneObject* label = label_.Get())
    if (auto* text = label->GetComponent<ui::TextLabel>()) text->text = line;
}

}  // namespace app

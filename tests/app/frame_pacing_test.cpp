#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The pacer holds a frame to its period: ten 10 ms frames that do nothing take at least
// 100 ms. (An upper bound would time the machine, not the pacer.)
TEST(FramePacer, EarlyFramesWaitForTheirDeadline) {
  app::FramePacer pacer(0.010);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) pacer.Wait();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(FrameStats, MeanAndP99OfTheAddedFrames) {
  app::FrameStats stats;
  for (int i = 0; i < 99; ++i) stats.Add(0.010);
  stats.Add(0.050);  // one slow frame in a hundred is the 99th percentile
  EXPECT_NEAR(stats.MeanMilliseconds(), 10.4, 1e-9);
  EXPECT_NEAR(stats.P99Milliseconds(), 50.0, 1e-9);
  EXPECT_EQ(stats.Summary(1.04), "frames: 96.2 per second, mean 10.40 ms, p99 50.00 ms");
  stats.Clear();
  EXPECT_EQ(stats.MeanMilliseconds(), 0);
  // The renderer's line under it: an unknown GPU time says so instead of showing a number.
  EXPECT_EQ(app::DrawSummary(42, 51234, 1.254), "draws: 42, triangles: 51234, GPU 1.25 ms");
  EXPECT_EQ(app::DrawSummary(3, 12, -1), "draws: 3, triangles: 12, GPU n/a");
}

}  // namespace

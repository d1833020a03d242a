// The clocks under time scale changes, the frame-time cap and the fixed steps.

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

class StepCounter final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder{5001}; }
  int steps = 0;
  void FixedStep(float dt) override {
    // Checked at every step, since the step length must not vary with the frame time or the time
    // scale.
    EXPECT_FLOAT_EQ(dt, engine::Time::kFixedDeltaTime);
    ++steps;
  }
};

TEST(TimeTest, ScaleAffectsScaledClocksOnly) {
  engine::Engine e;
  e.RunFrames(60);  // one second at scale 1
  e.SetTimeScale(0.5f);
  e.RunFrames(60);
  e.SetTimeScale(0);
  e.RunFrames(60);
  const engine::Time& t = e.time();
  // 1 s at full scale, 0.5 s at half and nothing at zero make 1.5 s, while the unscaled clocks
  // count all 3 s.
  EXPECT_NEAR(t.time, 1.5, 1e-4);
  EXPECT_NEAR(t.timeSinceLevelLoad, 1.5, 1e-4);
  EXPECT_NEAR(t.unscaledTime, 3.0, 1e-4);
  EXPECT_NEAR(t.realtimeSinceStartup, 3.0, 1e-4);
  EXPECT_FLOAT_EQ(t.deltaTime, 0);
  EXPECT_NEAR(t.unscaledDeltaTime, 1.0 / 60, 1e-6);
}

TEST(TimeTest, FrameTimeIsCappedButRealTimeIsNot) {
  engine::Engine e;
  e.RunFrame(2.0);
  // The 2 s frame is cut to the cap for game time; the real-time clock below keeps its full
  // length.
  EXPECT_FLOAT_EQ(e.time().deltaTime, engine::Time::kMaximumDeltaTime);
  EXPECT_DOUBLE_EQ(e.time().realtimeSinceStartup, 2.0);
}

TEST(TimeTest, FixedStepsFollowScaledTime) {
  engine::Engine e;
  auto& counter = e.AddService(std::make_unique<StepCounter>());
  e.RunFrames(60);
  EXPECT_EQ(counter.steps, 50);  // 1 s / 0.02 s
  e.SetTimeScale(0);
  e.RunFrames(60);
  EXPECT_EQ(counter.steps, 50);
  e.SetTimeScale(2);
  e.RunFrames(30);
  // 30 frames at scale 2 are one scaled second, which adds another 50 steps.
  EXPECT_EQ(counter.steps, 100);
}

TEST(TimeTest, SceneLoadResetsTimeSinceLevelLoad) {
  engine::Engine e;
  // The smallest source that can be loaded: one scene, built empty, with -1 for an unknown name.
  struct OneScene final : engine::SceneSource {
    int SceneCount() const override { return 1; }
    std::string SceneName(int i) const override { return i == 0 ? "S" : ""; }
    int BuildIndexOf(std::string_view n) const override { return n == "S" ? 0 : -1; }
    void BuildScene(const std::string&, engine::Engine&, engine::Scene&) override {}
  } source;
  e.SetSceneSource(&source);
  e.RunFrames(30);
  e.LoadScene(0);
  e.RunFrames(1);
  // The load happens at the end of the frame, after the clock has advanced, so that frame's 1/60 s
  // is not counted.
  EXPECT_NEAR(e.time().timeSinceLevelLoad, 0, 1e-9);
  e.RunFrames(6);
  // Six frames of 1/60 s.
  EXPECT_NEAR(e.time().timeSinceLevelLoad, 0.1, 1e-5);
}

TEST(RandomTest, InclusiveRangesReachBothEndsAndRepeatWithTheSeed) {
  engine::Random a(7), b(7);
  std::array<int, 4> seen{};
  for (int i = 0; i < 400; ++i) {
    const int v = a.RangeInclusive(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    ++seen[static_cast<size_t>(v - 1)];
    // The second generator draws exactly once per round; an extra draw from either would put the
    // two out of step.
    EXPECT_EQ(v, b.RangeInclusive(1, 4));
  }
  // 400 draws over four values average 100 each, so 60 leaves wide room for chance.
  for (int n : seen) EXPECT_GT(n, 60);
  EXPECT_EQ(a.RangeInclusive(50, 50), 50);
}

}  // namespace

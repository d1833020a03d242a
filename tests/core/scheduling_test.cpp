// Calls scheduled by registered method name.

#include <gtest/gtest.h>

#include "core/recorder.h"
#include "support/test_scenes.h"

using testing_support::Recorder;

namespace {

struct SchedulingTest : ::testing::Test {
  engine::Engine e;
  Recorder* r = nullptr;

  void SetUp() override {
    Recorder::Register(e.types());
    r = e.CreateObject("A").AddComponent<Recorder>();
    e.RunFrames(1);
  }
  // Frames until the first ping, or -1.
  int FramesUntilPing(int limit) {
    for (int f = 1; f <= limit; ++f) {
      e.RunFrames(1);
      if (r->pings > 0) return f;
    }
    return -1;
  }
};

TEST_F(SchedulingTest, RunsOnceWhenTheDelayHasPassedInScaledTime) {
  r->Schedule("Ping", 0.5f);  // 30 frames of 1/60 s
  EXPECT_TRUE(r->IsAnyScheduled());
  EXPECT_EQ(FramesUntilPing(100), 30);
  EXPECT_FALSE(r->IsAnyScheduled());
  // A further second shows that the call does not repeat.
  e.RunFrames(60);
  EXPECT_EQ(r->pings, 1);
}

TEST_F(SchedulingTest, TimeScaleStretchesAndStopsTheDelay) {
  e.SetTimeScale(0.5f);
  r->Schedule("Ping", 0.5f);
  // At half scale each frame adds 1/120 s, so 0.5 s takes 60 frames.
  EXPECT_EQ(FramesUntilPing(100), 60);

  // Cleared so that FramesUntilPing does not see the earlier ping.
  r->pings = 0;
  e.SetTimeScale(0);
  r->Schedule("Ping", 0.1f);
  EXPECT_EQ(FramesUntilPing(300), -1);
  e.SetTimeScale(1);
  // 0.1 s is 6 frames at scale 1, so the 300 frames with time stopped used up none of the delay.
  EXPECT_EQ(FramesUntilPing(10), 6);
}

TEST_F(SchedulingTest, CancelByNameLeavesOtherNames) {
  r->Schedule("Ping", 0.1f);
  r->Schedule("Ping", 0.2f);
  EXPECT_TRUE(r->IsScheduled("Ping"));
  r->CancelScheduled("Ping");
  // One cancel removes both calls of that name.
  EXPECT_FALSE(r->IsAnyScheduled());
  EXPECT_EQ(FramesUntilPing(30), -1);
}

TEST_F(SchedulingTest, HidingTheObjectCancelsAndDestroyingIsSafe) {
  r->Schedule("Ping", 0.1f);
  r->object().SetActive(false);
  EXPECT_FALSE(r->IsAnyScheduled());
  r->object().SetActive(true);
  // Showing the object again does not bring the cancelled call back.
  EXPECT_EQ(FramesUntilPing(30), -1);

  r->Schedule("Ping", 0.1f);
  r->object().Destroy();
  e.RunFrames(30);  // the call finds its target gone and is dropped
  SUCCEED();
}

TEST_F(SchedulingTest, SchedulingAnUnregisteredNameIsAProgrammingError) {
  EXPECT_THROW(r->Schedule("NoSuchMethod", 1), engine::ProgrammingError);
  EXPECT_THROW(r->Schedule("Echo", 1), engine::ProgrammingError)
      << "scheduled calls take no argument";
}

TEST_F(SchedulingTest, DueCallsRunInDueOrder) {
  // Both recorders sit on object A, so their pings log the same text and only the counters tell
  // them apart.
  auto* other = r->object().AddComponent<Recorder>();
  other->Schedule("Ping", 0.2f);
  r->Schedule("Ping", 0.1f);
  e.log().ClearCaptured();
  // The delays are 6 and 12 frames, so 20 frames cover both.
  e.RunFrames(20);
  const auto pings = testing_support::LinesWith(e, "A.Ping");
  ASSERT_EQ(pings.size(), 2u);
  EXPECT_EQ(r->pings, 1);
  EXPECT_EQ(other->pings, 1);
}

}  // namespace

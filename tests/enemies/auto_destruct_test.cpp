// Self-deactivating effects.

#include <gtest/gtest.h>

#include "enemies/auto_destruct_source.h"

namespace {

struct AutoDestructTest : ::testing::Test {
  engine::Engine e;
  void SetUp() override { enemies::AutoDestructSource::Register(e.types()); }
  // Frames until the object is no longer active (or gone), at most `limit`.
  int FramesUntilGone(engine::Ref<engine::SceneObject> o, int limit) {
    for (int f = 1; f <= limit; ++f) {
      e.RunFrames(1);
      if (!o || !o->activeSelf()) return f;
    }
    return -1;
  }
};

TEST_F(AutoDestructTest, DeactivatesAfterItsLifetimeFromEachActivation) {
  engine::SceneObject& fx = e.CreateObject("Fx");
  fx.AddComponent<enemies::AutoDestructSource>()->OnlyDeactivate = true;
  EXPECT_EQ(FramesUntilGone(&fx, 100), 33);  // 0.55 s at 60 frames a second

  fx.SetActive(true);
  e.RunFrames(12);  // 0.2 s, then hidden by something else and shown again
  fx.SetActive(false);
  fx.SetActive(true);
  EXPECT_EQ(FramesUntilGone(&fx, 100), 33) << "a full lifetime from the second activation";
  EXPECT_NE(e.Find("Fx") == nullptr, false);
}

TEST_F(AutoDestructTest, DestroysWhenNotPooledAndWaitsWhileTimeStands) {
  engine::SceneObject& fx = e.CreateObject("Fx");
  fx.AddComponent<enemies::AutoDestructSource>();
  engine::Ref<engine::SceneObject> ref = &fx;
  e.SetTimeScale(0);
  e.RunFrames(200);
  EXPECT_TRUE(ref);
  e.SetTimeScale(1);
  EXPECT_GT(FramesUntilGone(ref, 100), 0);
  EXPECT_FALSE(ref);
}

}  // namespace

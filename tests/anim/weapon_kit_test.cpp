// The kit roles a firearm drives: the recoil animator, the camera recoil pattern, the
// camera assets as content writes them, and clips played on bones through a graph.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/camera_assets.h"
#include "platform/anim/playable_graph.h"
#include "platform/anim/recoil_animator.h"
#include "platform/anim/recoil_pattern_driver.h"
#include "tests/anim/anim_test_support.h"

namespace {

using engine::FireMode;
using engine::Vec2;
using engine::Vec3;

class WeaponKit : public ::testing::Test {
 protected:
  WeaponKit() {
    content.Asset("Kick", R"({"type": "RecoilProfileAsset", "pitchKick": [2, 2], "yawKick": [1, 1],
      "rollKick": [0, 0], "kickBack": [0.05, 0.05], "snappiness": 1000, "recovery": 10,
      "sustainedRecovery": 1, "aimMultiplier": 0.25})");
    content.Asset("Climb", R"({"type": "RecoilPatternAsset", "smoothness": 30,
      "vertical": {"keys": [[0, 1, 0, 0], [1, 2, 0, 0], [2, 3, 0, 0]]},
      "horizontal": {"keys": [[0, 0.5, 0, 0]]}})");
    content.Asset("Shake",
                  R"({"type": "CameraShakeAsset", "pitch": [1, 2, -2, -1], "smoothSpeed": 12,
      "playRate": 2, "shakeCurve": {"x": {"keys": [[0, 0, 0, 0], [0.1, 1, 0, 0], [0.3, 0, 0, 0]]}}})");
    content.Asset("ReloadMove", R"({"type": "CameraClipAsset", "scale": 0.5,
      "blendTime": {"blendInTime": 0.1, "rateScale": 1.5},
      "translation": {"y": {"keys": [[0, 0, 0, 0], [0.4, -0.1, 0, 0]]}},
      "rotation": {"x": {"keys": [[0, 0, 0, 0], [0.9, 4, 0, 0]]}}})");
    content.Asset("Nod", R"({"type": "AnimationClip", "length": 1, "bones": [
      {"path": "Bone", "localRotation": {"x": {"keys": [[0, 0, 10, 10], [1, 10, 10, 10]]}}}]})");
  }
  template <class T>
  T* Asset(const char* name) {
    return world.library->GetAsset<T>(name);
  }

  anim_test::TempContent content;
  anim_test::AnimWorld world{content.root()};
  engine::Engine& e = world.engine;
};

TEST_F(WeaponKit, RecoilKicksPerShotScalesWhenAimingAndSettlesFasterOnceStopped) {
  auto* profile = Asset<engine::RecoilProfileAsset>("Kick");
  ASSERT_NE(profile, nullptr);
  auto& object = e.CreateObject("Character");
  auto* hip = object.AddComponent<engine::RecoilAnimator>();
  auto* aimed = object.AddComponent<engine::RecoilAnimator>();
  hip->Init(profile, 600, FireMode::Auto);
  aimed->Init(profile, 600, FireMode::Auto);
  aimed->isAiming = true;
  EXPECT_EQ(hip->fireMode, FireMode::Auto);  // read back as given
  EXPECT_FLOAT_EQ(hip->fireRate(), 600);
  hip->Play();
  aimed->Play();
  hip->Advance(0.1f);
  aimed->Advance(0.1f);
  // Muzzle up is a negative pitch, a kick back a negative z; aiming keeps a quarter.
  EXPECT_LT(hip->rotationOffset().x, -1);
  EXPECT_GT(hip->rotationOffset().y, 0.5f);
  EXPECT_LT(hip->positionOffset().z, -0.02f);
  EXPECT_NEAR(aimed->rotationOffset().x, hip->rotationOffset().x * 0.25f, 1e-4f);

  // Held, the kick recovers at the sustained rate; stopped, at the full one.
  aimed->Stop();
  hip->Advance(0.2f);
  aimed->Advance(0.2f);
  EXPECT_NEAR(hip->rotationOffset().x, -2 * std::exp(-0.3f), 0.02f);
  EXPECT_LT(std::abs(aimed->rotationOffset().x) * 4, std::abs(hip->rotationOffset().x) * 0.2f);

  // A new profile starts from rest with the mode it is given; no profile, no kick.
  hip->Init(nullptr, 300, FireMode::Burst);
  EXPECT_EQ(hip->fireMode, FireMode::Burst);
  hip->Play();
  hip->Advance(0.1f);
  EXPECT_EQ(hip->rotationOffset(), Vec3(0));
  EXPECT_FALSE(hip->isPlaying());
}

TEST_F(WeaponKit, PatternAddsEachShotsKickAndTheLookTakesItAllInOverFrames) {
  auto* pattern = Asset<engine::RecoilPatternAsset>("Climb");
  ASSERT_NE(pattern, nullptr);
  auto* driver = e.CreateObject("Character").AddComponent<engine::RecoilPatternDriver>();
  driver->Init(pattern);
  EXPECT_EQ(driver->GetRecoilDelta(), Vec2(0));
  driver->OnFireStart();
  driver->OnFireStart();
  driver->OnFireStart();
  driver->OnFireStart();  // past the last key: holds 3
  EXPECT_EQ(driver->shotIndex(), 4);
  Vec2 total{0};
  for (int frame = 0; frame < 120; ++frame) {
    e.RunFrames(1);
    const Vec2 delta = driver->GetRecoilDelta();
    EXPECT_EQ(driver->GetRecoilDelta(), delta);  // once a frame
    if (frame == 0) {
      EXPECT_LT(delta.y, 0);          // the view climbs at once...
      EXPECT_GT(delta.y, -9 * 0.5f);  // ...but not all in one frame
    }
    total += delta;
  }
  EXPECT_NEAR(total.y, -(1 + 2 + 3 + 3), 1e-3f);
  EXPECT_NEAR(total.x, 4 * 0.5f, 1e-3f);
  e.RunFrames(1);
  EXPECT_EQ(driver->GetRecoilDelta(), Vec2(0));

  // Letting go starts the pattern again from its first shot.
  driver->OnFireEnd();
  driver->OnFireStart();
  EXPECT_NEAR(driver->pending().y, -1, 1e-6f);
}

TEST_F(WeaponKit, CameraAssetsLoadAsContentWritesThem) {
  auto* shake = Asset<engine::CameraShakeAsset>("Shake");
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->pitch, engine::Vec4(1, 2, -2, -1));
  EXPECT_FLOAT_EQ(shake->smoothSpeed, 12);
  EXPECT_FLOAT_EQ(shake->playRate, 2);
  EXPECT_FLOAT_EQ(shake->shakeCurve.Length(), 0.3f);
  EXPECT_FLOAT_EQ(shake->shakeCurve.Evaluate(0.1f).x, 1);

  auto* move = Asset<engine::CameraClipAsset>("ReloadMove");
  ASSERT_NE(move, nullptr);
  EXPECT_FLOAT_EQ(move->blendTime.blendInTime, 0.1f);
  EXPECT_FLOAT_EQ(move->blendTime.rateScale, 1.5f);
  EXPECT_FLOAT_EQ(move->scale, 0.5f);
  EXPECT_FLOAT_EQ(move->Length(), 0.9f);  // the longer of translation (0.4) and rotation
}

TEST(WeaponKitContent, AMisspeltBlendFieldIsRefused) {
  anim_test::ExpectAssetFails(R"({"type": "CameraClipAsset", "blendTime": {"blendIn": 1}})",
                              "/blendTime", "blendIn");
}

TEST_F(WeaponKit, GraphPlaysAClipOnABoneInScaledTimeAndHoldsAtItsDuration) {
  auto* clip = Asset<engine::AnimationClip>("Nod");
  ASSERT_NE(clip, nullptr);
  auto& rig = e.CreateObject("Rig");
  auto* animator = rig.AddComponent<engine::Animator>();
  auto& bone = e.CreateObject("Bone");
  bone.transform().SetParent(&rig.transform(), false);

  auto graph = std::make_unique<engine::PlayableGraph>(e, "CameraGraph");
  auto& output = graph->AddAnimationOutput("CameraAnimator", animator);
  auto& playable = graph->AddClipPlayable(clip);
  playable.SetDuration(0.5);
  output.SetSource(&playable);
  e.RunFrames(6);
  EXPECT_EQ(bone.transform().localRotation(), engine::Identity());  // not playing yet

  graph->Play();
  e.RunFrames(12);  // 0.2 s
  EXPECT_NEAR(bone.transform().localEulerAngles().x, 2, 0.01f);
  e.SetTimeScale(0);
  e.RunFrames(12);
  EXPECT_NEAR(playable.time(), 0.2, 1e-4);
  e.SetTimeScale(1);
  e.RunFrames(60);
  EXPECT_TRUE(playable.isDone());
  EXPECT_NEAR(playable.time(), 0.5, 1e-9);
  EXPECT_NEAR(bone.transform().localEulerAngles().x, 5, 0.01f);

  // Gone, the graph poses nothing more.
  bone.transform().SetLocalRotation(engine::Identity());
  graph.reset();
  e.RunFrames(2);
  EXPECT_EQ(bone.transform().localRotation(), engine::Identity());
}

}  // namespace

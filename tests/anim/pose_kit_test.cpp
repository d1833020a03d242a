// The first-person pose kit: a rig resolving bones by name, the layered pose animator's
// layers (look, lean, body, aim, motions, offset layers, overlay clips) and its seam to the
// camera controller, on a character built in code; and the kit's assets read from content.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_support.h"
#include "platform/anim/animator.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/item_pose.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/anim/pose_layer.h"
#include "platform/anim/rig.h"
#include "platform/core/scene_object.h"

namespace {

using engine::Vec3;
using ::testing::ElementsAre;

// Records the seam's calls and the eye's pitch when UpdateCamera runs.
class CameraProbe final : public engine::Component, public engine::PoseCameraController {
 public:
  // Tests compare this whole list in order, so an extra, missing or misplaced call fails them.
  std::vector<std::string> calls;
  // UpdateCamera reads this without a check, so it has to be set before the first frame; Build()
  // does that.
  engine::Transform* eye = nullptr;
  void Initialize() override { calls.push_back("Initialize"); }
  void UpdateCamera() override {
    // Rounded to whole degrees so that a tiny float error cannot change the recorded text: 29.9999
    // is still written as 30.
    calls.push_back("UpdateCamera pitch " +
                    std::to_string(static_cast<int>(std::lround(eye->localEulerAngles().x))));
  }
};

// Gives the distance, not a yes or no; callers compare it with their own tolerance.
float Near(Vec3 a, Vec3 b) {
  return glm::distance(a, b);
}

// The constructor only fills in the assets. Each test calls Build() first, because the pointers
// below are null and bones is empty until then.
class PoseKitTest : public ::testing::Test {
 protected:
  PoseKitTest() : world(content.root()) {
    // The probe is this test's own component type, so the engine is told of it before Build() adds
    // one.
    engine.types().Component<CameraProbe>("CameraProbe");
    using K = engine::InputPropertyKind;
    for (const char* v : {"MouseInput", "MouseDeltaInput", "MoveInput"})
      properties.Add(v, K::Vector4);
    properties.Add("LeanInput", K::Float);
    properties.Add("IsAiming", K::Bool);
    // Starts at 1 so that overlay clips play at full strength until a test lowers it.
    properties.Add("PlayablesWeight", K::Float, engine::Vec4(1, 0, 0, 0));
    // Muzzle is the one bone marked virtual: Build() makes no object for it, and the rig has to
    // supply it half a unit along z from its parent.
    rig.bones = {{"Root", "", false, {}},
                 {"Spine", "Root", false, {}},
                 {"Head", "Spine", false, {}},
                 {"IK WeaponBone", "Head", false, {}},
                 {"Muzzle", "IK WeaponBone", true, {0, 0, 0.5f}}};
    animatorController.AddBool("Crouching");
    animatorController.AddLayer("Base");
    engine::AnimatorState idle;
    idle.name = "Idle";
    animatorController.AddState(0, idle);
    profile.hipOffset = {0.2f, -0.2f, 0.4f};
    profile.aimDistance = 0.3f;
    // With bob and sway off, the weapon bone rests exactly at hipOffset, which lets the tests use
    // tight tolerances.
    profile.bobAmount = Vec3(0);
    profile.swayAmount = 0;
  }

  void Build() {
    character = &engine.CreateObject("Character");
    // Kept inactive while it is put together and switched on near the end, when the bones, item
    // and camera are all in place.
    character->SetActive(false);
    table = character->AddComponent<engine::InputPropertyTable>();
    table->SetConfig(&properties);
    animator = character->AddComponent<engine::Animator>();
    animator->SetController(&animatorController);
    overlay = character->AddComponent<engine::OverlayClipPlayer>();
    pose = character->AddComponent<engine::LayeredPoseAnimator>();
    pose->bodyOffsets = {{"Crouching", {0, -0.5f, 0}}};
    // This smoothing and the lean's are set very high so that both settle within the three frames
    // a test runs.
    pose->bodyOffsetSmoothing = 1000;
    pose->leanSmoothing = 1000;
    engine::SceneObject& rigObject = engine.CreateObject("Rig");
    rigObject.transform().SetParent(&character->transform(), false);
    engine::Transform* parent = &rigObject.transform();
    // Heights are relative to the parent bone, so the Head stands at 1 + 0.6 = 1.6 above the Root.
    const float heights[] = {0, 1, 0.6f, 0};
    const char* names[] = {"Root", "Spine", "Head", "IK WeaponBone"};
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject& bone = engine.CreateObject(names[i]);
      bone.transform().SetParent(parent, false);
      bone.transform().SetLocalPosition({0, heights[i], 0});
      // Each bone becomes the parent of the next, which makes a chain and not a row of siblings.
      parent = &bone.transform();
      bones.push_back(parent);
    }
    auto* hierarchy = rigObject.AddComponent<engine::RigHierarchy>();
    hierarchy->rigAsset = &rig;
    camera = bones[2]->object().AddComponent<CameraProbe>();
    camera->eye = bones[2];
    item = &engine.CreateObject("Item");
    item->transform().SetParent(bones[3], false);
    entity = item->AddComponent<engine::ItemPoseEntity>();
    entity->poseProfile = &profile;
    engine::SceneObject& aimPoint = engine.CreateObject("AimPoint");
    aimPoint.transform().SetParent(&item->transform(), false);
    // Raised above the item's origin, so lining up the item itself would not pass the aiming test.
    aimPoint.transform().SetLocalPosition({0, 0.05f, 0});
    entity->SetDefaultAimPoint(&aimPoint.transform());
    character->SetActive(true);
    pose->LinkAnimatorProfile(*item);
    // One frame settles the hip pose and gives the camera its first update, which the tests have
    // to count.
    engine.RunFrames(1);
  }
  // Follows the order of names in Build(): 0 Root, 1 Spine, 2 Head, 3 IK WeaponBone.
  engine::Transform& Bone(int i) { return *bones[static_cast<size_t>(i)]; }

  anim_test::TempContent content;
  anim_test::AnimWorld world;
  // Refers into world, so it has to be declared after it.
  engine::Engine& engine = world.engine;
  engine::InputPropertyConfig properties;
  engine::RigAsset rig;
  engine::AnimatorController animatorController;
  engine::ItemPoseProfile profile;
  engine::SceneObject* character = nullptr;
  engine::SceneObject* item = nullptr;
  engine::InputPropertyTable* table = nullptr;
  engine::Animator* animator = nullptr;
  engine::OverlayClipPlayer* overlay = nullptr;
  engine::LayeredPoseAnimator* pose = nullptr;
  engine::ItemPoseEntity* entity = nullptr;
  CameraProbe* camera = nullptr;
  std::vector<engine::Transform*> bones;
};

TEST_F(PoseKitTest, TheRigResolvesBonesByNameAndMakesVirtualOnes) {
  Build();
  const auto* hierarchy = character->GetComponentInChildren<engine::RigHierarchy>();
  const struct {
    engine::RigElementRef ref;
    const char* found;  // null: no such bone
  } cases[] = {
      {{"Head", 2, false}, "Head"},
      {{"Head", 0, false}, "Head"},  // a stale index loses to the name
      {{"Spine", -1, false}, "Spine"},
      {{"Muzzle", -1, true}, "Muzzle"},
      {{"Item", -1, false}, "Item"},  // not in the rig, found below it all the same
      {{"Tail", -1, false}, nullptr},
      {{"", -1, false}, nullptr},
  };
  for (const auto& c : cases) {
    engine::Transform* t = hierarchy->GetElementTransform(c.ref);
    if (!c.found) {
      EXPECT_EQ(t, nullptr) << c.ref.name;
      // Ends the row here, since the checks below dereference the transform.
      continue;
    }
    ASSERT_NE(t, nullptr) << c.ref.name;
    EXPECT_EQ(t->object().name(), c.found);
  }
  engine::Transform* muzzle = hierarchy->FindBone("Muzzle");
  EXPECT_EQ(muzzle->parent(), &Bone(3));
  EXPECT_EQ(muzzle->localPosition(), Vec3(0, 0, 0.5f));
}

TEST_F(PoseKitTest, TheCameraControllerIsInitialisedOnceAndUpdatedAfterThePose) {
  Build();
  pose->Initialize();  // again: nothing
  table->SetValue("MouseInput", engine::Vec4(0, 30, 0, 0));
  engine.RunFrames(2);
  // The first pitch of 0 is from the frame inside Build(). The next frame already shows 30, so the
  // pose was applied before the camera ran; the other way round it would still show 0.
  EXPECT_THAT(camera->calls, ElementsAre("Initialize", "UpdateCamera pitch 0",
                                         "UpdateCamera pitch 30", "UpdateCamera pitch 30"));
  // Build() never hands the probe to the pose animator, which has to find it on the Head by
  // itself.
  EXPECT_EQ(pose->cameraController(), camera);
}

TEST_F(PoseKitTest, LookLeanAndBodyLayersMoveTheirBonesFromRest) {
  Build();
  table->SetValue("MouseInput", engine::Vec4(0, -20, 0, 0));
  table->SetValue("LeanInput", 25.0f);
  animator->SetBool("Crouching", true);
  engine.RunFrames(3);
  // Euler angles read back in the range from 0 to 360, hence 360 - 20 = 340.
  EXPECT_NEAR(Bone(2).localEulerAngles().x, 340, 1e-3);  // -20 degrees: looking up
  // Leaning right: the head goes right and the view's up tilts right.
  EXPECT_GT(Bone(2).position().x, 0.1f);
  EXPECT_GT(Bone(2).up().x, 0.3f);
  EXPECT_NEAR(Bone(0).localPosition().y, -0.5f, 1e-3);

  // Nothing accumulates: back to rest once the inputs are.
  table->SetValue("MouseInput", engine::Vec4(0));
  table->SetValue("LeanInput", 0.0f);
  animator->SetBool("Crouching", false);
  engine.RunFrames(3);
  EXPECT_LT(Near(Bone(1).localPosition(), {0, 1, 0}), 1e-3);
  EXPECT_LT(Near(Bone(2).up(), {0, 1, 0}), 1e-3);
  EXPECT_LT(Near(Bone(0).localPosition(), {0, 0, 0}), 1e-3);
}

TEST_F(PoseKitTest, AimingPutsTheAimPointOnTheEyeLine) {
  Build();
  // The weapon bone was created at zero, so this shows that the pose puts it at the hip offset.
  EXPECT_LT(Near(Bone(3).localPosition(), profile.hipOffset), 1e-4);
  table->SetValue("IsAiming", true);
  engine.RunSeconds(1.5);
  const engine::Transform& aimPoint = *entity->GetDefaultAimPoint();
  // Measured in the Head's space, where x and y of zero mean straight ahead. With nothing rotated
  // and the aim point 0.05 above the item, the weapon bone ends near (0, -0.05, 0.3).
  EXPECT_LT(Near(Bone(2).InverseTransformPoint(aimPoint.position()), {0, 0, profile.aimDistance}),
            1e-3);
  EXPECT_NEAR(pose->aimWeight(), 1, 1e-3);
}

TEST_F(PoseKitTest, AMotionPlaysOnceAndAnOffsetLayerHoldsUntilReplaced) {
  Build();
  engine::BoneMotionAsset motion;
  // Rises to 0.1 at 0.25 s and is back at zero by 0.5 s, so the first run below stops at the peak.
  motion.translation.y = engine::FloatCurve({{0, 0, 0, 0}, {0.25f, 0.1f, 0, 0}, {0.5f, 0, 0, 0}});
  // Without blending, the full curve value reaches the bone.
  motion.blendIn = motion.blendOut = 0;
  pose->LinkAnimatorLayer(&motion);
  engine.RunSeconds(0.25);
  const float weaponY = profile.hipOffset.y;
  EXPECT_NEAR(Bone(3).localPosition().y, weaponY + 0.1f, 0.01f);
  pose->LinkAnimatorLayer(&motion);  // linked again: it restarts, it does not add up
  EXPECT_EQ(pose->activeMotions(), 1);
  // Longer than the motion's 0.5 s, counted from the restart.
  engine.RunSeconds(0.6);
  EXPECT_EQ(pose->activeMotions(), 0);
  EXPECT_NEAR(Bone(3).localPosition().y, weaponY, 1e-4);

  engine::BoneOffsetLayerSettings grip, otherGrip;
  // Sharing a channel is what makes the second layer replace the first: z ends at 0.4 - 0.02 =
  // 0.38, where adding both would give 0.43.
  grip.channel = otherGrip.channel = "grip";
  grip.offset = {0, 0, 0.05f};
  otherGrip.offset = {0, 0, -0.02f};
  pose->LinkAnimatorLayer(&grip);
  pose->LinkAnimatorLayer(&otherGrip);
  engine.RunFrames(2);
  EXPECT_NEAR(Bone(3).localPosition().z, profile.hipOffset.z - 0.02f, 1e-4);
}

TEST_F(PoseKitTest, AnOverlayClipPlaysWeightedAndEndsAndTheControllerCanBeSwapped) {
  Build();
  engine::OverlayClipAsset empty, kick;
  EXPECT_FALSE(engine::OverlayClipAsset::IsValid(nullptr));
  EXPECT_FALSE(engine::OverlayClipAsset::IsValid(&empty));
  // Holds -0.1 from 0 to 0.5 s; that end time is also the clip's length.
  kick.clip.translation.z = engine::FloatCurve::Constant(-0.1f, 0, 0.5f);
  kick.blendIn = kick.blendOut = 0;
  ASSERT_TRUE(engine::OverlayClipAsset::IsValid(&kick));
  EXPECT_FLOAT_EQ(kick.ClipLength(), 0.5f);

  // An invalid clip is ignored and starts nothing.
  overlay->PlayAnimation(&empty);
  EXPECT_FALSE(overlay->IsPlaying());
  overlay->PlayAnimation(&kick);
  // Set after the clip has started, yet still applied: half of -0.1 moves z from 0.4 to 0.35.
  table->SetValue("PlayablesWeight", 0.5f);
  engine.RunSeconds(0.2);
  EXPECT_NEAR(Bone(3).localPosition().z, profile.hipOffset.z - 0.05f, 1e-4);
  // Brings the total to 0.6 s, past the clip's end, so the bone returns to the hip offset.
  engine.RunSeconds(0.4);
  EXPECT_FALSE(overlay->IsPlaying());
  EXPECT_NEAR(Bone(3).localPosition().z, profile.hipOffset.z, 1e-4);

  engine::AnimatorController other;
  other.AddLayer("Base");
  // Called on the overlay player, but it changes the controller of the Animator on the same
  // character.
  overlay->UpdateAnimatorController(&other);
  EXPECT_EQ(animator->controller(), &other);
}

TEST(PoseKitContent, TheKitAssetsLoadFromContent) {
  anim_test::TempContent content;
  content.Asset(
      "Rig",
      R"({"type": "RigAsset", "bones": [{"name": "Root"}, {"name": "Hand", "parent": "Root"}]})");
  content.Asset("Nod", R"({"type": "BoneMotionAsset", "bone": {"name": "Hand", "index": 1},
    "rotation": {"x": {"keys": [[0, 0, 0, 0], [0.4, 5, 0, 0]]}}, "blendIn": 0.1})");
  content.Asset("Kick", R"({"type": "OverlayClipAsset", "clip": {"length": 0.3, "bone": "Hand"}})");
  content.Asset(
      "Hip", R"({"type": "ItemPoseProfile", "hipOffset": [0.1, -0.1, 0.3], "aimDistance": 0.2})");
  {
    anim_test::AnimWorld world(content.root());
    EXPECT_EQ(world.library->GetAsset<engine::RigAsset>("Rig")->Find("Hand"), 1);
    const auto* nod = world.library->GetAsset<engine::BoneMotionAsset>("Nod");
    EXPECT_EQ(nod->bone.name, "Hand");
    EXPECT_EQ(nod->bone.index, 1);
    // Taken from the time of the last key, 0.4, as the asset states no length.
    EXPECT_FLOAT_EQ(nod->Length(), 0.4f);
    // This clip has no keys, so its length is the one written in the asset.
    EXPECT_FLOAT_EQ(world.library->GetAsset<engine::OverlayClipAsset>("Kick")->ClipLength(), 0.3f);
    EXPECT_FLOAT_EQ(world.library->GetAsset<engine::ItemPoseProfile>("Hip")->aimDistance, 0.2f);
  }
  // Unknown fields are refused inside nested objects too, and the error's path leads to the exact
  // field.
  anim_test::ExpectAssetFails(
      R"({"type": "BoneMotionAsset", "bone": {"name": "Hand", "parent": "Root"}})", "/bone/parent",
      "unknown field 'parent'");
}

}  // namespace

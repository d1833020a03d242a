// The camera controller: the shot from the screen centre and what it leaves behind, the
// look pitch with shake, camera moves and the eased field of view.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/match_events.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/camera_assets.h"
#include "platform/anim/playable_graph.h"
#include "tests/weapons/weapons_fixture.h"

namespace {

using engine::Vec3;

class CameraLab : public weapons_test::WeaponsWorld {
 protected:
  CameraLab() : WeaponsWorld(0.05f) {}
  // The pose animator's after-frame call, once a frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      e.RunFrames(1);
      controller->UpdateCamera();
    }
  }
  void Start() {
    e.RunFrames(1);  // pools fill, ScreenMidPos
    controller->Initialize();
  }
  float Pitch() const { return camera->transform().eulerAngles().x; }
};

TEST_F(CameraLab, TheShotReachesTwoHundredFiftyUnitsAndLeavesAnImpact) {
  struct Case {
    float distance;
    bool impact;
  } cases[] = {{249, true}, {251, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // The wall's near face at `distance` from the camera, straight ahead.
    engine::SceneObject& wall = Wall({0, 1.6f, c.distance + 1}, {20, 20, 2});
    Start();
    const int sounds = InUse(controller->ScourcePool.Get());
    controller->OnFireY();
    EXPECT_EQ(InUse(controller->ScourcePool.Get()), sounds + 1);  // hit or miss
    EXPECT_EQ(controller->OnEnemy.has_value(), c.impact);
    ASSERT_EQ(InUse(controller->BulletPool.Get()), c.impact ? 1 : 0);
    if (c.impact) {
      engine::SceneObject* mark = nullptr;
      for (const auto& ref : controller->BulletPool->ExampleObjs)
        if (ref->activeSelf()) mark = ref.Get();
      EXPECT_NEAR(mark->transform().position().z, 249, 1e-2f);
      // Facing out of the wall, back along the shot.
      EXPECT_NEAR(glm::dot(mark->transform().forward(), Vec3(0, 0, -1)), 1, 1e-4f);
    }
    EXPECT_EQ(InUse(controller->BulletHit.Get()), 0);
    wall.Destroy();
    controller->BulletPool->ResetZombies(false);
    e.RunFrames(1);
  }
}

TEST_F(CameraLab, FourShotsFellAnEnemyThroughTheLayerElevenShieldEachWithAHitEffect) {
  data->LevelEnemyMaxNum = 3;
  enemies::EnemyControl& enemy = Enemy({0, 0, 10});
  Wall({0, 1.6f, 5}, {4, 4, 0.2f}, 11);  // on the player's layer: the shot passes it
  Start();
  // What the crosshair's markers hear: one entry a hit, true for the felling one.
  std::vector<bool> shots;
  engine::EventHandle heard =
      game::MatchEvents::EnemyShot.Add([&shots](bool felled) { shots.push_back(felled); });
  for (int shot = 1; shot <= 3; ++shot) controller->OnFireY();
  EXPECT_EQ(enemy.HealthValue, 10);
  EXPECT_EQ(InUse(controller->BulletHit.Get()), 3);
  EXPECT_EQ(InUse(controller->BulletPool.Get()), 0);
  controller->OnFireY();
  EXPECT_TRUE(enemy.defeated());
  EXPECT_EQ(data->LevelEnemyMaxNum, 2);
  EXPECT_EQ(InUse(controller->BulletHit.Get()), 4);
  controller->OnFireY();  // the enemy is gone: a miss marks nothing

  // Tagged "Enemy" without a controller: the hit effect, no damage, no crash.
  engine::SceneObject& dummy = Wall({0, 1.6f, 20}, {2, 2, 2});
  dummy.SetTag("Enemy");
  controller->OnFireY();
  EXPECT_EQ(InUse(controller->BulletHit.Get()), 5);
  EXPECT_EQ(data->LevelEnemyMaxNum, 2);
  dummy.Destroy();

  // One felled but still in view (as while it falls) is no new hit either.
  enemies::EnemyControl& felled = Enemy({0, 0, 12});
  e.RunFrames(1);
  felled.HealthValue = 0;
  controller->OnFireY();
  EXPECT_EQ(shots, (std::vector<bool>{false, false, false, true}));
  game::MatchEvents::EnemyShot.Remove(heard);
}

TEST_F(CameraLab, TheShotFollowsTheScreenCentreWhenTheScreenChanges) {
  e.SetScreenSize(1081, 2340);
  Wall({0, 1.6f, 30}, {0.6f, 0.6f, 1});  // a small target in the middle of the view
  Start();
  EXPECT_EQ(controller->ScreenMidPos, Vec3(540, 1170, 0));
  controller->OnFireY();
  EXPECT_TRUE(controller->OnEnemy.has_value());
  e.SetScreenSize(2340, 1080);  // the phone turned
  controller->OnFireY();
  EXPECT_EQ(controller->ScreenMidPos, Vec3(1170, 540, 0));
  ASSERT_TRUE(controller->OnEnemy.has_value());
  EXPECT_NEAR(controller->OnEnemy->point.z, 29.5f, 1e-2f);
}

TEST_F(CameraLab, FieldOfViewEasesOverAFifthOfASecond) {
  Start();
  controller->UpdateTargetFOV(45);
  Frames(2);  // 0.1 s
  EXPECT_NEAR(camera->fieldOfView, 67.5f, 1e-3f);
  Frames(2);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
  Frames(3);  // held, written every frame
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
}

TEST_F(CameraLab, LookPitchAndAnUnsmoothedShakeTurnTheCamera) {
  Start();
  player->transform().SetRotation(engine::AngleAxis(30, engine::kUp));
  properties->SetValue("MouseInput", engine::Vec4(123, 20, 0, 0));  // only the pitch is read
  Frames(1);
  EXPECT_NEAR(Pitch(), 20, 1e-3f);
  EXPECT_NEAR(camera->transform().eulerAngles().y, 30, 1e-3f);

  engine::CameraShakeAsset shake;
  shake.pitch = {3, 3, 3, 3};
  shake.smoothSpeed = 0;  // a = 1: the shake is the curve times the amplitude, at once
  shake.shakeCurve.x = engine::FloatCurve::Linear(0, 1, 1, 0);
  controller->PlayCameraShake(&shake);
  Frames(1);  // playback 0.05
  EXPECT_NEAR(controller->cameraShake().x, 3 * 0.95f, 1e-4f);
  EXPECT_NEAR(Pitch(), 20 + 3 * 0.95f, 1e-2f);
  Frames(30);  // the curve ended: the shake settles on its last value
  EXPECT_NEAR(controller->cameraShake().x, 0, 1e-5f);
  controller->PlayCameraShake(nullptr);  // ignored
  Frames(1);
  EXPECT_NEAR(Pitch(), 20, 1e-2f);
}

TEST_F(CameraLab, CameraMovesBlendFromWhereTheLastOneWas) {
  Start();
  engine::CameraClipAsset reload;
  reload.rotation.x = engine::FloatCurve::Constant(10, 0, 1);
  reload.translation.y = engine::FloatCurve::Constant(-0.2f, 0, 1);
  reload.blendTime.blendInTime = 0;  // full weight from the first frame
  controller->PlayCameraAnimation(&reload);
  Frames(1);
  EXPECT_NEAR(Pitch(), 10, 1e-2f);
  EXPECT_NEAR(camera->transform().position().y, 1.6f - 0.2f, 1e-4f);
  EXPECT_NEAR(camera->transform().localPosition().y, 1.4f, 1e-4f);
  e.RunFrames(1);  // the every-frame step puts the camera back before the next update
  EXPECT_NEAR(camera->transform().localPosition().y, 1.6f, 1e-4f);

  // A second reload right away blends in from the first one's pose, not from rest.
  engine::CameraClipAsset again;
  again.translation = reload.translation;
  again.rotation.x = engine::FloatCurve::Constant(-10, 0, 1);
  again.blendTime.blendInTime = 0.5f;
  controller->PlayCameraAnimation(&again);
  controller->UpdateCamera();  // 0.05 s of 0.5: a tenth of the way
  EXPECT_NEAR(Pitch() > 180 ? Pitch() - 360 : Pitch(), 8, 0.05f);
  Frames(10);
  EXPECT_NEAR(Pitch(), 350, 1e-2f);
}

TEST_F(CameraLab, AnEngineClipPlaysOnTheCameraBoneAndTurnsTheCamera) {
  engine::SceneObject& rig = e.CreateObject("Rig");
  rig.transform().SetParent(&player->transform(), false);
  rig.AddComponent<engine::Animator>();
  engine::SceneObject& bone = e.CreateObject("CameraBone");
  bone.transform().SetParent(&rig.transform(), false);
  controller->cameraBone = &bone;
  Start();
  ASSERT_NE(controller->cameraGraph(), nullptr);
  EXPECT_EQ(controller->cameraGraph()->name(), "CameraGraph");
  EXPECT_EQ(controller->cameraGraph()->outputs().at(0)->name(), "CameraAnimator");

  engine::AnimationClip nod;
  nod.length = 1;
  nod.bones.push_back({"CameraBone", {}, {engine::FloatCurve::Linear(0, 0, 1, 20), {}, {}}});
  controller->PlayCameraAnimation(&nod);
  Frames(10);  // 0.5 s
  EXPECT_NEAR(bone.transform().localEulerAngles().x, 10, 1e-2f);
  EXPECT_NEAR(Pitch(), 10, 1e-2f);
  Frames(20);  // held at its end
  EXPECT_NEAR(Pitch(), 20, 1e-2f);
  EXPECT_TRUE(controller->cameraAnimation()->isDone());
}

TEST_F(CameraLab, WithoutACameraBoneAnimatorAClipDoesNothing) {
  Start();
  engine::AnimationClip nod;
  controller->PlayCameraAnimation(&nod);
  EXPECT_EQ(controller->cameraGraph(), nullptr);
  EXPECT_EQ(controller->cameraAnimation(), nullptr);
  Frames(2);
  EXPECT_NEAR(Pitch(), 0, 1e-3f);
}

}  // namespace

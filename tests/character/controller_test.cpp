// FPSController on the character built in code: the aim toggle, what sprinting refuses,
// weapon changes and the equip delay, the look (pitch clamp, per-frame turn), the time
// scale, attachment editing and a character that holds nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "character/look_cursor_lock.h"
#include "controller_fixture.h"
#include "platform/anim/input_property_table.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_system.h"

namespace character::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Action = FPSActionState;
using Aim = FPSAimState;

// Spawning makes an instance of each weapon prefab under the bone, and only the first stays
// active. The zero local position shows that an item takes its place from the bone.
TEST_F(ControllerTest, StartUpMakesTheItemsUnderTheWeaponBoneAndEquipsTheFirst) {
  GiveItems(3);
  // The spawn point lies away from the origin, which helps the local position check tell an item
  // snapped to the bone from one left at the world origin.
  SpawnCharacter({2, 0, 3});
  ASSERT_EQ(controller->itemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ItemObject(i).transform().parent(), weaponBone);
    EXPECT_EQ(ItemObject(i).transform().localPosition(), engine::Vec3(0));
    EXPECT_EQ(ItemObject(i).activeSelf(), i == 0);
  }
  EXPECT_EQ(controller->GetActiveItem(), controller->ItemAt(0));
  EXPECT_EQ(controller->actionState(), Action::None);
  EXPECT_TRUE(poseAnimator->initialized());
}

TEST_F(ControllerTest, AimPressesToggleAndTheMotionPlaysWhateverTheItemAnswers) {
  GiveItems(1);
  SpawnCharacter();
  Tap("Aim");
  EXPECT_EQ(controller->aimState(), Aim::Aiming);
  EXPECT_EQ(poseAnimator->activeMotions(), 1);
  // This second press is what ends aiming. The control stays down for a frame and is then let go,
  // so press and release are seen apart.
  Hold("Aim", true);  // the release of a held control changes nothing
  engine.RunFrames(1);
  Hold("Aim", false);
  engine.RunFrames(1);
  EXPECT_EQ(controller->aimState(), Aim::None);
  // Exactly two calls: if letting go of the control toggled aiming as well, more entries would
  // show up here.
  EXPECT_THAT(TakeCalls(), ElementsAre("Item0.OnAimPressed", "Item0.OnAimReleased"));

  // A refusing item: the state stays, the motion still plays.
  answers.aimPressed = false;
  // Half a second lets the motions already started run out, so the single motion counted after the
  // next press can only come from the refused one.
  Seconds(0.5);
  ASSERT_EQ(poseAnimator->activeMotions(), 0);
  Tap("Aim");
  EXPECT_EQ(controller->aimState(), Aim::None);
  EXPECT_EQ(poseAnimator->activeMotions(), 1);

  // An item that refuses to stop aiming keeps the character aiming.
  answers.aimPressed = true;
  answers.aimReleased = false;
  // The state is None after the refusal above, so the first tap enters aiming and the second asks
  // to leave it. The item answers false to the second, and the state stays Aiming.
  Tap("Aim");
  Tap("Aim");
  EXPECT_EQ(controller->aimState(), Aim::Aiming);
}

TEST_F(ControllerTest, SprintingRefusesFireAimReloadAndGrenadeAndItsStartEndsAim) {
  GiveItems(1);
  SpawnCharacter();
  answers.aimReleased = false;  // the sprint ends aiming all the same
  Tap("Aim");
  // Fire is held before the sprint starts so that the sprint has a press to cut short.
  Hold("Fire", true);
  engine.RunFrames(1);
  ASSERT_EQ(controller->aimState(), Aim::Aiming);
  // Empties the record of the aim and fire presses, leaving only what the sprint itself causes for
  // the next check.
  TakeCalls();

  Move({0, 1});
  Hold("Sprint", true);
  engine.RunFrames(2);
  ASSERT_TRUE(controller->IsSprinting());
  EXPECT_EQ(controller->aimState(), Aim::None);
  // ElementsAre also checks order: the sprint lets go of the trigger before it ends aiming.
  EXPECT_THAT(TakeCalls(), ElementsAre("Item0.OnFireReleased", "Item0.OnAimReleased"));
  EXPECT_FLOAT_EQ(table->GetFloat("StabilizationWeight"), 0);
  EXPECT_FLOAT_EQ(table->GetFloat("LookLayerWeight"), 0.3f);

  // The sprint's start already sent the item its fire release, so letting go of the control now
  // must not send a second one. Unlike the equip delay, sprinting also holds back the release of a
  // fresh tap.
  Hold("Fire", false);
  engine.RunFrames(1);
  for (const char* action : {"Fire", "Aim", "Reload", "ThrowGrenade"}) Tap(action);
  EXPECT_THAT(TakeCalls(), IsEmpty());
  EXPECT_EQ(controller->actionState(), Action::None);

  Hold("Sprint", false);
  Move({0, 0});
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(table->GetFloat("StabilizationWeight"), 1);
  EXPECT_FLOAT_EQ(table->GetFloat("LookLayerWeight"), 1);
  // The same action was refused a moment ago. Its success here shows that the sprint was the
  // reason and not the item's answer.
  Tap("Reload");
  EXPECT_EQ(controller->actionState(), Action::PlayingAnimation);
}

TEST_F(ControllerTest, ChangeWeaponWrapsAroundAndTheEquipDelayRefusesActions) {
  GiveItems(3);
  // The delay has to be longer than all the refused taps and frames below together. Otherwise the
  // equip would run early and the checks on the old item would fail.
  controllerSettings.equipDelay = 0.5f;
  SpawnCharacter();
  // Starting at index 0 with three items, each change adds one: 1, then 2, then back round to 0.
  const int expected[] = {1, 2, 0};
  for (const int next : expected) {
    SCOPED_TRACE(next);
    const int old = controller->activeWeaponIndex();
    Tap("ChangeWeapon");
    EXPECT_EQ(controller->actionState(), Action::WeaponChange);
    // The index moves as soon as the change begins, while the visible objects swap only when the
    // delay ends. Until then the active index and the shown item disagree.
    EXPECT_EQ(controller->activeWeaponIndex(), next);
    const std::string was = "Item" + std::to_string(old);
    // The outgoing item gets both releases although neither aim nor fire was in use, so an item
    // must accept a release without a matching press.
    EXPECT_THAT(TakeCalls(),
                ElementsAre(was + ".OnAimReleased", was + ".OnUnEquip", was + ".OnFireReleased"));

    // During the delay: fire, reload, grenade, another change and sprint are refused.
    for (const char* action : {"Fire", "Reload", "ThrowGrenade", "ChangeWeapon"}) Tap(action);
    Move({0, 1});
    Hold("Sprint", true);
    engine.RunFrames(2);
    EXPECT_FALSE(controller->IsSprinting());
    Hold("Sprint", false);
    Move({0, 0});
    // Only the fire release comes through (a release is never refused); it goes to the
    // item that is becoming active.
    EXPECT_THAT(TakeCalls(), ElementsAre("Item" + std::to_string(next) + ".OnFireReleased"));
    EXPECT_TRUE(ItemObject(old).activeSelf());  // put away, still shown until the equip

    // Part of the delay has already passed, so another full 0.5 s is sure to run beyond its end.
    Seconds(0.5);
    EXPECT_EQ(controller->actionState(), Action::None);
    EXPECT_FALSE(ItemObject(old).activeSelf());
    EXPECT_TRUE(ItemObject(next).activeSelf());
    EXPECT_THAT(TakeCalls(), ElementsAre("Item" + std::to_string(next) + ".OnEquip(Player)"));
  }
}

TEST_F(ControllerTest, ChangeWeaponByIndexRefusesTheActiveAnInvalidIndexAndProne) {
  GiveItems(3);
  SpawnCharacter();
  // With three items, 0 is the active one, 3 is one past the last and -1 lies below the first.
  for (const int index : {0, 3, -1}) {
    controller->ChangeWeapon(index);
    EXPECT_EQ(controller->actionState(), Action::None) << index;
  }
  EXPECT_THAT(TakeCalls(), IsEmpty());

  Tap("Prone");
  ASSERT_EQ(movement->PoseState, FPSPoseState::Prone);
  // Both ways to change weapon are tried while prone: the direct call with an index and the input
  // action.
  controller->ChangeWeapon(2);
  Tap("ChangeWeapon");
  EXPECT_EQ(controller->activeWeaponIndex(), 0);
  // The prone transition has to finish before the next press can bring the character back up.
  Seconds(1);
  Tap("Prone");
  Seconds(1);
  controller->ChangeWeapon(2);
  Seconds(0.1);
  EXPECT_EQ(controller->activeWeaponIndex(), 2);
  EXPECT_TRUE(ItemObject(2).activeSelf());
}

TEST_F(ControllerTest, PitchIsClampedStandingAndProne) {
  GiveItems(1);
  SpawnCharacter();
  const struct {
    const char* label;
    float lookY;  // positive looks up
    float pitch;
  } standing[] = {{"up", 7, -90}, {"down", -7, 90}};
  for (const auto& c : standing) {
    SCOPED_TRACE(c.label);
    Look({0, c.lookY});
    // The second case starts at the -90 left by the first, so the turn must exceed the whole 180
    // degree span: -90 + 280 = 190, which is cut to 90.
    engine.RunFrames(40);  // 280 degrees asked for
    EXPECT_FLOAT_EQ(controller->lookAngles().y, c.pitch);
    EXPECT_FLOAT_EQ(table->GetVector("MouseInput").y, c.pitch);
  }
  Look({0, 0});
  Tap("Prone");
  Seconds(1);  // "ProneWeight" reaches 1 through the animator's cross-fade
  ASSERT_FLOAT_EQ(animator->GetFloat("ProneWeight"), 1);
  // Prone narrows the range to -30 up and 0 down. The pitch comes in at 90 from the standing
  // cases, so looking up gives 90 - 280 = -190, held at -30, and looking down then stops at 0.
  for (const float lookY : {7.0f, -7.0f}) {
    Look({0, lookY});
    engine.RunFrames(40);
    EXPECT_FLOAT_EQ(controller->lookAngles().y, lookY > 0 ? -30.0f : 0.0f) << lookY;
  }
}

TEST_F(ControllerTest, AHeldLookValueTurnsTheSameAngleEveryFrameAtAnyFrameRate) {
  GiveItems(1);
  controllerSettings.sensitivity = 2;
  SpawnCharacter();
  table->SetValue("SensitivityMultiplier", 0.5f);  // as the firearm's scope sets it
  Look({3, 0});
  engine.RunFrames(1);  // the value arrives
  // The two frame times differ almost fivefold, so a turn scaled by frame time would give clearly
  // different angles.
  for (const double dt : {1.0 / 30, 1.0 / 144}) {
    SCOPED_TRACE(dt);
    const float before = controller->lookAngles().x;
    for (int i = 0; i < 10; ++i) engine.RunFrame(dt);
    // Each frame turns 3 · 2 · 0.5 = 3 degrees (look value, sensitivity, multiplier), so ten
    // frames give 30.
    EXPECT_NEAR(controller->lookAngles().x - before, 30, 1e-3);
    EXPECT_NEAR(table->GetVector("MouseDeltaInput").x, 3, 1e-6);
  }
  // The body carries the yaw.
  const float yaw = controller->lookAngles().x;
  const engine::Vec3 expected = engine::AngleAxis(yaw, engine::kUp) * engine::kForward;
  EXPECT_NEAR(glm::distance(player->transform().forward(), expected), 0, 1e-3);
}

TEST_F(ControllerTest, TheTimeScaleIsWrittenEveryFrame) {
  GiveItems(1);
  controllerSettings.timeScale = 0.5f;
  SpawnCharacter();
  EXPECT_FLOAT_EQ(engine.timeScale(), 0.5f);
  engine.SetTimeScale(0);  // anyone else's value lasts until the next per-frame step
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(engine.timeScale(), 0.5f);
}

TEST_F(ControllerTest, DigitAxisSelectsAnAttachmentTypeOnlyWhileEditing) {
  GiveItems(1);
  SpawnCharacter();
  Set("DigitAxis", 2.7f);
  engine.RunFrames(1);
  // Takes the scripted value away again, so that the 2.7 set while editing arrives as a new press.
  Input("DigitAxis", std::nullopt);
  EXPECT_THAT(TakeCalls(), IsEmpty());

  Tap("ToggleAttachmentEditing");
  ASSERT_EQ(controller->actionState(), Action::AttachmentEditing);
  EXPECT_EQ(animator->NextState(), engine::AnimatorId("InspectStart"));
  // The axis value is cut toward zero: 2.7 selects 2 and -2.7 selects -2, where rounding down
  // would give -3.
  const struct {
    float value;
    const char* call;
  } cases[] = {{2.7f, "Item0.OnAttachmentChanged(2)"},
               {1.0f, "Item0.OnAttachmentChanged(1)"},
               {-2.7f, "Item0.OnAttachmentChanged(-2)"}};
  for (const auto& c : cases) {
    Set("DigitAxis", c.value);
    engine.RunFrames(1);
    Input("DigitAxis", std::nullopt);
    engine.RunFrames(1);  // the release carries 0, not pressed: ignored
    EXPECT_THAT(TakeCalls(), ElementsAre(c.call)) << c.value;
  }
  // A fire press is refused while editing (its release is not); fire mode is not refused.
  Tap("Fire");
  Tap("ChangeFireMode");
  EXPECT_THAT(TakeCalls(), ElementsAre("Item0.OnFireReleased", "Item0.OnChangeFireMode"));
  Tap("ToggleAttachmentEditing");
  EXPECT_EQ(controller->actionState(), Action::None);
}

TEST_F(ControllerTest, ActionsThatRunAnAnimationHoldTheStateUntilItIsReset) {
  GiveItems(2);
  SpawnCharacter();
  // Each row points at the fixture's answer for its action, so the loop can make the item refuse
  // first and then accept.
  const struct {
    const char* action;
    bool* answer;
  } cases[] = {{"Reload", &answers.reload}, {"ThrowGrenade", &answers.grenade}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    *c.answer = false;
    Tap(c.action);
    EXPECT_EQ(controller->actionState(), Action::None);
    *c.answer = true;
    Tap(c.action);
    EXPECT_EQ(controller->actionState(), Action::PlayingAnimation);
    Tap("Fire");
    Tap("ChangeWeapon");
    Tap("ToggleAttachmentEditing");
    EXPECT_EQ(controller->actionState(), Action::PlayingAnimation);
    EXPECT_EQ(controller->activeWeaponIndex(), 0);
    // The state is cleared by hand here, so each case starts from None without waiting for an
    // animation.
    controller->ResetActionState();
    TakeCalls();
  }
  // Aiming and leaning are not blocked by an action.
  controllerSettings.leanAngle = 20;
  // The loop left the reload answer at true, so this puts the character in PlayingAnimation before
  // aim and lean are tried.
  Tap("Reload");
  Tap("Aim");
  Set("Lean", -1);
  engine.RunFrames(1);
  EXPECT_EQ(controller->aimState(), Aim::Aiming);
  // The lean input is scaled by the configured angle: -1 · 20 = -20.
  EXPECT_FLOAT_EQ(table->GetFloat("LeanInput"), -20);
}

TEST_F(ControllerTest, ACharacterWithoutItemsIgnoresItemActionsAndStillMoves) {
  GiveItems(0);
  SpawnCharacter();
  EXPECT_EQ(controller->GetActiveItem(), nullptr);
  for (const char* action :
       {"Fire", "Aim", "Reload", "ThrowGrenade", "ChangeWeapon", "CycleScope", "ChangeFireMode"})
    Tap(action);
  // These two are called directly because other code can reach them without an input action. They
  // too must cope with there being no active item.
  controller->ChangeWeapon(1);
  controller->EquipWeapon();
  EXPECT_EQ(controller->actionState(), Action::None);
  EXPECT_EQ(controller->aimState(), Aim::None);
  Look({1, 0});
  Move({0, 1});
  Hold("Sprint", true);
  engine.RunFrames(3);
  EXPECT_TRUE(controller->IsSprinting());
  EXPECT_GT(controller->lookAngles().x, 0);
}

// An item that overrides nothing refuses everything, so the states never change.
TEST_F(ControllerTest, APlainItemRefusesAndTheStatesStay) {
  templates.clear();
  controllerSettings.weaponPrefabs.clear();
  for (const char* name : {"PlainA", "PlainB"}) {
    // The settings hold plain pointers to the templates, which the fixture's list owns. Holding
    // them by unique_ptr keeps those pointers valid when the list grows.
    templates.push_back(std::make_unique<engine::CodeTemplate>(
        name, [](engine::SceneObject& root) { root.AddComponent<weapons::FPSItem>(); }));
    controllerSettings.weaponPrefabs.push_back(templates.back().get());
  }
  SpawnCharacter();
  for (const char* action : {"Aim", "Fire", "Reload", "ThrowGrenade", "CycleScope"}) Tap(action);
  EXPECT_EQ(controller->aimState(), Aim::None);
  EXPECT_EQ(controller->actionState(), Action::None);
  Tap("ChangeWeapon");  // changing needs no answer from the item
  Seconds(0.1);
  EXPECT_EQ(controller->activeWeaponIndex(), 1);
}

TEST_F(ControllerTest, TheCursorLockLetsGoOnEscapeAndWhilePausedAndAClickTakesItBack) {
  // The UI has to be installed before UiSystem::Of is dereferenced below.
  ui::InstallUi(engine);
  GiveItems(1);
  SpawnCharacter();
  auto* lock = player->AddComponent<LookCursorLock>();
  ui::UiSystem& uiSystem = *ui::UiSystem::Of(engine);
  input::InputSystem& in = input();
  EXPECT_EQ(uiSystem.cursorLockState(), ui::CursorLockMode::Locked);
  // The key goes in as a raw device event and not as a scripted action, and is let go after one
  // frame.
  in.OnKey(input::Key::Escape, true);
  engine.RunFrames(1);
  in.OnKey(input::Key::Escape, false);
  EXPECT_EQ(uiSystem.cursorLockState(), ui::CursorLockMode::None);
  in.OnMouseButton(input::MouseButton::Left, true);
  engine.RunFrames(1);
  in.OnMouseButton(input::MouseButton::Left, false);
  engine.RunFrames(1);
  EXPECT_TRUE(lock->locked());
  // The pause goes through the settings because the controller writes its time scale to the engine
  // every frame, so a zero set on the engine directly would be overwritten.
  controllerSettings.timeScale = 0;  // a pause panel's clock
  engine.RunFrames(3);
  EXPECT_EQ(uiSystem.cursorLockState(), ui::CursorLockMode::None);
}

}  // namespace
}  // namespace character::testing

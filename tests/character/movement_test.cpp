// FPSMovement on a capsule in a small level built in code: the transitions that decide how
// the character moves (sprint, fall, slide, prone lock-out, stand-up check, jump, SprintY),
// the values it feeds the animation, and the shipped settings asset.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "movement_fixture.h"
#include "support/temp_dir.h"

namespace character::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using State = FPSMovementState;
using Pose = FPSPoseState;

// Turns the frame counts kept by the timing tests into seconds: 27 frames are 0.45 s.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest builds the test name from this, so a label used here has to be unique within its
// suite and made of letters, digits or underscores. Labels that only go to SCOPED_TRACE may
// contain spaces.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.label;
}

// Test listings show a case by its label rather than by its bytes.
template <class Case>
requires requires(const Case& c) {
  c.label;
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case structs. The constraint keeps it from matching types that have no label.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.label;
}

TEST_F(MovementTest, SprintHoldsOnlyWhileTheInputPointsStraightForward) {
  SpawnPlayer();
  const struct {
    const char* label;
    engine::Vec2 input;
    State expected;
  } cases[] = {
      {"straight forward", {0, 1}, State::Sprinting},
      {"forward with a touch of sideways", {0.05f, 0.9987f}, State::Walking},
      {"sideways", {1, 0}, State::Walking},
      {"backward", {0, -1}, State::Walking},
      {"stick released", {0, 0}, State::Idle},
  };
  // The rows share one character, so each has to end idle with the hook list emptied; otherwise
  // the next row would start from the wrong state or read hooks that are not its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Move({0, 1});
    Hold("Sprint", true);
    // Half a second gives the smoothed speed and the animator's Sprinting value time to settle
    // close to their targets before they are compared.
    Seconds(0.5);
    ASSERT_EQ(StateNow(), State::Sprinting);
    EXPECT_NEAR(movement->GetSpeed(), 7, 0.05);
    EXPECT_NEAR(animator->GetFloat("Sprinting"), 1, 0.01);
    EXPECT_THAT(TakeHooks(), Contains("onSprintStarted"));

    Move(c.input);
    engine.RunFrames(2);
    EXPECT_EQ(StateNow(), c.expected);
    if (c.expected != State::Sprinting) {
      EXPECT_THAT(TakeHooks(), Contains("onSprintEnded"));
    }

    Hold("Sprint", false);
    Move({0, 0});
    Seconds(0.5);
    ASSERT_EQ(StateNow(), State::Idle);
    // Releasing sprint and stopping raise hooks of their own; they are dropped here so that the
    // next row sees only its own.
    TakeHooks();
  }

  // Letting go of sprint while idle sets Walking; the next step decides Idle, so no hook.
  Hold("Sprint", true);
  engine.RunFrames(1);  // idle: the press gives Walking, the step Idle again
  Hold("Sprint", false);
  engine.RunFrames(2);
  EXPECT_EQ(StateNow(), State::Idle);
  EXPECT_THAT(TakeHooks(), IsEmpty());
}

struct SprintCase {
  const char* label;
  // Runs on the spawned, idle player before any input is given, and gets the fixture so that it
  // can press actions or edit the sprint conditions directly.
  std::function<void(MovementTest&)> setUp;
  State expected;
};

class SprintGuards : public MovementTest, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(SprintGuards, SprintPressWhileMovingForward) {
  SpawnPlayer();
  GetParam().setUp(*this);
  // Drops the hooks raised by the set-up, such as those for crouching, before the sprint attempt.
  TakeHooks();
  Move({0, 1});
  Hold("Sprint", true);
  engine.RunFrames(3);
  EXPECT_EQ(StateNow(), GetParam().expected);
  // A refused sprint must leave no trace in the hooks either: a state that started sprinting and
  // fell back to Walking within the three frames would pass the state check but fail here.
  if (GetParam().expected == State::Walking) {
    EXPECT_THAT(TakeHooks(), Not(Contains("onSprintStarted")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Movement, SprintGuards,
    ::testing::Values(
        SprintCase{"Crouched", [](MovementTest& m) { m.Tap("Crouch"); }, State::Walking},
        SprintCase{"Prone",
                   [](MovementTest& m) {
                     m.Tap("Prone");
                     // Outlasts the 0.5 s prone lock-out. Without the wait Move would be ignored
                     // as well, and the test would see Idle instead of a refused sprint.
                     m.Seconds(0.6);
                   },
                   State::Walking},
        SprintCase{"NoSprintCondition",
                   [](MovementTest& m) { m.movement->_sprintActionCondition.clear(); },
                   State::Walking},
        SprintCase{"LastConditionRefuses",
                   [](MovementTest& m) {
                     // The conditions already in the list still allow sprinting; the refusal comes
                     // from the one added at the end.
                     m.movement->_sprintActionCondition.push_back([] { return false; });
                   },
                   State::Walking},
        SprintCase{"LastConditionAllows",
                   [](MovementTest& m) {
                     auto& list = m.movement->_sprintActionCondition;
                     // Counterpart of the case above: a refusal at the front does not stop the
                     // sprint, because the answer of the last condition decides. Combining the
                     // answers with a logical and would break this case.
                     list.insert(list.begin(), [] { return false; });
                   },
                   State::Sprinting}),
    CaseName<SprintCase>);

TEST_F(MovementTest, WalkingOffALedgeFallsNoFasterThanTheLimitAndLands) {
  Box("Tower", {0, 3, 0}, {4, 6, 4});  // top at 6, edge 2 ahead
  SpawnPlayer({0, 6, 0});
  TakeHooks();
  Move({0, 1});
  bool wasInAir = false;
  float fastestFall = 0;
  // Runs until the first grounded frame after a fall, with a cap of 300 frames (5 s) so that a
  // character who never falls or never lands ends the loop instead of hanging it.
  for (int frame = 0; frame < 300 && !(wasInAir && StateNow() != State::InAir); ++frame) {
    engine.RunFrames(1);
    if (StateNow() != State::InAir) continue;
    wasInAir = true;
    // Falling is negative y, so the smallest value seen is the fastest fall.
    fastestFall = std::min(fastestFall, movement->MoveVector.y);
    ASSERT_GE(movement->MoveVector.y, -settings->maxFallVelocity - 1e-4f);
  }
  ASSERT_TRUE(wasInAir);
  // From rest under gravity 20, a 6-unit drop reaches at most sqrt(2 * 20 * 6), about 15.5. A
  // fixture limit above that would need a higher tower.
  EXPECT_FLOAT_EQ(fastestFall, -settings->maxFallVelocity);  // 6 units is enough to reach it
  engine.RunFrames(1);
  EXPECT_EQ(StateNow(), State::Walking);
  EXPECT_NEAR(Feet().y, 0, 0.05);
  // onJump is raised for leaving the ground by any means, here by walking off an edge, so a
  // listener cannot take it as proof of a jump press.
  EXPECT_THAT(TakeHooks(), ElementsAre("onStartMoving", "onJump", "onLanded"));
  EXPECT_FALSE(Logged("Jump"));  // nobody asked for a jump
}

TEST_F(MovementTest, HeadOnACeilingEndsTheRise) {
  SpawnPlayer();
  CeilingOverPlayer(2.5f);  // half a unit over the head
  Hold("Jump", true);
  int framesInAir = 0;
  // The frame comes before the check because the state is not InAir until the jump has been
  // processed; a plain while loop would stop at once.
  do {
    engine.RunFrames(1);
    ++framesInAir;
  } while (StateNow() == State::InAir && framesInAir < 120);
  // Up 0.5 and down again takes about 0.35 s; clinging to the ceiling until the take-off
  // speed is used up would take 0.6 s.
  EXPECT_LT(framesInAir * kDt, 0.45f);
}

struct SlideCase {
  const char* label;
  bool lowCeilingAhead;
  // Also selects the expected capsule height: 2 when standing, 1 when still crouched.
  Pose poseAfter;
};

class Slide : public MovementTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slide, LastsAboutASecondInItsStartingDirectionAndStandsUpOnlyWithRoom) {
  // The roof must not be reached before the slide. At sprint speed 7 the 0.3 s run covers at most
  // 2.1 units, short of z 4, and the slide then carries the character underneath.
  if (GetParam().lowCeilingAhead)
    Box("TunnelRoof", {0, 2, 16}, {6, 1, 24});  // underside 1.5 from z 4
  SpawnPlayer();
  Move({0, 1});
  Hold("Sprint", true);
  Seconds(0.3);
  ASSERT_EQ(StateNow(), State::Sprinting);
  TakeHooks();

  Hold("Slide", true);
  engine.RunFrames(1);
  // The order is part of the check: the sprint is closed before the slide opens, and the crouch
  // follows as the slide's pose.
  EXPECT_THAT(TakeHooks(), ElementsAre("onSprintEnded", "onSlideStarted", "onCrouch"));
  Move({1, 0});  // steering does not turn a slide
  const float startX = Feet().x;
  // Starts at 1 because the frame run right after the press was already a sliding one.
  int slidingFrames = 1;
  while (StateNow() == State::Sliding && slidingFrames < 200) {
    EXPECT_EQ(PoseNow(), Pose::Crouching);
    EXPECT_NEAR(Feet().x, startX, 1e-3f);
    engine.RunFrames(1);
    ++slidingFrames;
  }
  // The tolerance of 0.05 s is three frames, so 57 to 63 sliding frames pass.
  EXPECT_NEAR(slidingFrames * kDt, 1.0f, 0.05f);
  // The sideways input given during the slide is still held, so the character goes on to Walking
  // and not Idle.
  EXPECT_EQ(StateNow(), State::Walking);
  EXPECT_EQ(PoseNow(), GetParam().poseAfter);
  const auto hooksAtEnd = TakeHooks();
  EXPECT_THAT(hooksAtEnd, Contains("onSlideEnded"));
  if (GetParam().poseAfter == Pose::Standing) {
    EXPECT_THAT(hooksAtEnd, Contains("onUncrouch"));
    EXPECT_FLOAT_EQ(capsule->height, 2);
  } else {
    // With no room overhead the slide ends but the crouch stays, although crouch was never
    // pressed.
    EXPECT_THAT(hooksAtEnd, Not(Contains("onUncrouch")));
    EXPECT_FLOAT_EQ(capsule->height, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Movement, Slide,
                         ::testing::Values(SlideCase{"OpenFloor", false, Pose::Standing},
                                           SlideCase{"UnderLowCeiling", true, Pose::Crouching}),
                         CaseName<SlideCase>);

TEST_F(MovementTest, GoingProneDuringASlideStaysProneWhenTheSlideEnds) {
  SpawnPlayer();
  Move({0, 1});
  Hold("Sprint", true);
  Seconds(0.3);
  Tap("Slide");
  Tap("Prone");
  ASSERT_EQ(PoseNow(), Pose::Prone);
  // Longer than both the slide of about a second and the prone lock-out, so whatever the slide
  // does at its end has happened by now.
  Seconds(1.2);
  EXPECT_NE(StateNow(), State::Sliding);
  EXPECT_EQ(PoseNow(), Pose::Prone);
  // Crouching has the same height, so the pose and the Proning flag are what tell the two apart.
  EXPECT_FLOAT_EQ(capsule->height, 1);
  EXPECT_TRUE(animator->GetBool("Proning"));
}

TEST_F(MovementTest, ProneLocksOutMovementMessagesForTheTransition) {
  SpawnPlayer();
  Move({0, 1});
  Seconds(0.3);
  TakeHooks();

  Hold("Prone", true);
  engine.RunFrames(1);
  Hold("Prone", false);
  EXPECT_EQ(PoseNow(), Pose::Prone);
  EXPECT_FALSE(movement->IsMoving());  // the stored input is dropped
  EXPECT_FLOAT_EQ(capsule->height, 1);
  EXPECT_TRUE(animator->GetBool("Proning"));
  EXPECT_FALSE(animator->GetBool("Crouching"));
  // Going prone also raises onCrouch, before onProneStarted. onStopMoving comes from the dropped
  // input, not from a released stick.
  EXPECT_THAT(TakeHooks(), ElementsAre("onCrouch", "onProneStarted", "onStopMoving"));

  // Within proneTransitionDuration (0.5 s) every movement message is ignored.
  Move({0, -1});
  for (const char* action : {"Crouch", "Prone", "Jump", "Sprint", "Slide"}) Tap(action);
  // The taps above use up part of the half second too: this wait has to end inside the lock-out,
  // and the next one of 0.2 s has to end after it.
  Seconds(0.2);
  EXPECT_EQ(PoseNow(), Pose::Prone);
  EXPECT_EQ(StateNow(), State::Idle);
  EXPECT_FALSE(movement->IsMoving());
  EXPECT_THAT(TakeHooks(), IsEmpty());
  EXPECT_TRUE(Logged("Jump"));  // the jump handler still logs
  movement->SprintY(true);      // the on-screen control's target is not locked out
  EXPECT_EQ(StateNow(), State::Sprinting);

  Seconds(0.2);  // past the lock-out
  // Input sent during the lock-out was discarded and not queued, so the direction has to be sent
  // again.
  Move({0, 1});
  Seconds(0.5);
  EXPECT_EQ(StateNow(), State::Walking);
  // SprintY had set Sprinting earlier, yet the speed settles at the prone value once the character
  // is walking in that pose.
  EXPECT_NEAR(movement->GetSpeed(), settings->prone.velocity, 0.05);

  TakeHooks();
  Tap("Prone");  // getting up locks out again
  EXPECT_EQ(PoseNow(), Pose::Standing);
  EXPECT_FALSE(movement->IsMoving());
  // The lock-out ends through this scheduled call, found by its name. Cancelling the call without
  // also clearing the lock would leave the character deaf to input.
  EXPECT_TRUE(movement->IsScheduled("AllowConsumingInput"));
  EXPECT_THAT(TakeHooks(), ElementsAre("onUncrouch", "onProneEnded", "onStopMoving"));
  Move({0, -1});
  engine.RunFrames(2);
  EXPECT_FALSE(movement->IsMoving());

  // Hiding the character cancels its scheduled calls; the lock-out must not outlive that.
  player->SetActive(false);
  player->SetActive(true);
  Move({1, 0});
  engine.RunFrames(2);
  EXPECT_TRUE(movement->IsMoving());
}

struct StandUpCase {
  const char* label;
  const char* pose;   // action that takes the pose
  const char* getUp;  // action that tries to stand
  // Pose expected while the ceiling is in place; once it is gone, each row expects Standing.
  Pose blockedPose;
};

class StandUpCheck : public MovementTest, public ::testing::WithParamInterface<StandUpCase> {};

TEST_P(StandUpCheck, IsRefusedUnderALowCeilingAndAllowedOnceItIsGone) {
  SpawnPlayer();
  Tap(GetParam().pose);
  Seconds(0.6);  // past a prone lock-out
  // Sits between the low capsule's height of 1 and the standing height of 2. It is added after the
  // pose is taken, so it affects only the attempt to stand.
  engine::SceneObject& ceiling = CeilingOverPlayer(1.5f);
  TakeHooks();

  Tap(GetParam().getUp);
  Seconds(0.1);
  EXPECT_EQ(PoseNow(), GetParam().blockedPose);
  EXPECT_FLOAT_EQ(capsule->height, 1);
  // Matters most for the jump row: a refused get-up must not turn into a real jump.
  EXPECT_EQ(StateNow(), State::Idle);
  EXPECT_THAT(TakeHooks(), Not(Contains("onUncrouch")));

  ceiling.SetActive(false);
  // Comes shortly after the refused attempt, well within 0.5 s. If a refusal started the prone
  // lock-out, this tap would be ignored and the prone rows would fail.
  Tap(GetParam().getUp);
  EXPECT_EQ(PoseNow(), Pose::Standing);
  EXPECT_FLOAT_EQ(capsule->height, 2);
  EXPECT_THAT(TakeHooks(), Contains("onUncrouch"));
}

// From prone, the crouch action stands the character up instead of moving to a crouch, so all
// three ways out of prone go through the same room check.
INSTANTIATE_TEST_SUITE_P(
    Movement, StandUpCheck,
    ::testing::Values(StandUpCase{"CrouchedCrouch", "Crouch", "Crouch", Pose::Crouching},
                      StandUpCase{"ProneCrouch", "Prone", "Crouch", Pose::Prone},
                      StandUpCase{"ProneProne", "Prone", "Prone", Pose::Prone},
                      StandUpCase{"ProneJump", "Prone", "Jump", Pose::Prone}),
    CaseName<StandUpCase>);

TEST_F(MovementTest, StandUpNeedsOnlyTheStandingCapsulesRoom) {
  // The character's own capsule is on a ground layer too: it must not block itself.
  settings->groundMask.bits |= physics::LayerBit(kPlayerLayer);
  SpawnPlayer();
  Tap("Crouch");
  // Leaves 0.1 above the standing height of 2, so a check that reaches noticeably higher than the
  // capsule itself would wrongly refuse.
  CeilingOverPlayer(2.1f);
  Tap("Crouch");
  EXPECT_EQ(PoseNow(), Pose::Standing);
}

struct JumpCase {
  const char* label;
  const char* pose;  // nullptr: standing
  bool leavesTheGround;
  Pose poseAfter;
};

class Jump : public MovementTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jump, DependsOnThePose) {
  SpawnPlayer();
  if (GetParam().pose) Tap(GetParam().pose);
  // Gets past the lock-out in the prone row; the other rows merely wait.
  Seconds(0.6);
  TakeHooks();
  Hold("Jump", true);
  float highest = 0;
  bool wasInAir = false;
  // 90 frames are 1.5 s, while a jump lasts about 2 * 7 / 20 = 0.7 s, which leaves time to land
  // and to show that holding the button does not start a second jump.
  for (int frame = 0; frame < 90; ++frame) {
    engine.RunFrames(1);
    highest = std::max(highest, Feet().y);
    wasInAir = wasInAir || StateNow() == State::InAir;
  }
  EXPECT_TRUE(Logged("Jump"));
  EXPECT_EQ(wasInAir, GetParam().leavesTheGround);
  EXPECT_EQ(PoseNow(), GetParam().poseAfter);
  if (GetParam().leavesTheGround) {
    // jumpHeight 7 against gravity 20 rises 7² / 40 = 1.225
    EXPECT_NEAR(highest, 1.225f, 0.1f);
    EXPECT_THAT(TakeHooks(), ElementsAre("onJump", "onLanded"));
  } else {
    EXPECT_NEAR(highest, 0, 0.02f);
    EXPECT_THAT(TakeHooks(), Not(Contains("onJump")));
  }
}

// In the prone row the press is spent on getting up: the button stays held for the whole loop, yet
// the character never leaves the ground.
INSTANTIATE_TEST_SUITE_P(Movement, Jump,
                         ::testing::Values(JumpCase{"Standing", nullptr, true, Pose::Standing},
                                           JumpCase{"CrouchedIsIgnored", "Crouch", false,
                                                    Pose::Crouching},
                                           JumpCase{"ProneGetsUp", "Prone", false, Pose::Standing}),
                         CaseName<JumpCase>);

TEST_F(MovementTest, SprintYSetsTheStateWithoutGuards) {
  SpawnPlayer();
  movement->_sprintActionCondition.clear();  // SprintY does not ask
  const struct {
    const char* label;
    std::function<void()> setUp;
    State state;
    Pose pose;
  } cases[] = {
      {"crouched", [&] { Tap("Crouch"); }, State::Idle, Pose::Crouching},
      {"prone", [&] { Tap("Prone"); }, State::Idle, Pose::Prone},
      {"in the air",
       [&] {
         // This row continues from the prone row. The first tap only stands the character up, the
         // wait outlasts the new lock-out, and the second tap is the actual jump.
         Tap("Jump");  // gets up from prone
         Seconds(0.6);
         Tap("Jump");
       },
       State::InAir, Pose::Standing},
      {"sliding",
       [&] {
         // The cleared condition list would refuse the Sprint action, so the run-up to the slide
         // gets its sprint from SprintY.
         movement->SprintY(true);
         Move({0, 1});
         Seconds(0.3);
         Tap("Slide");
       },
       State::Sliding, Pose::Crouching},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.setUp();
    ASSERT_EQ(StateNow(), c.state);
    ASSERT_EQ(PoseNow(), c.pose);
    engine.Invoke(*movement, "SprintY", engine::Value(true));  // as a content binding calls it
    EXPECT_EQ(StateNow(), State::Sprinting);
    engine.Invoke(*movement, "SprintY", engine::Value(false));
    // Switching off gives Walking whatever the state was before, so Idle, InAir or Sliding is not
    // restored.
    EXPECT_EQ(StateNow(), State::Walking);
    Move({0, 0});
    // A second without input is enough to land from the jump row and to settle before the next
    // row's set-up.
    Seconds(1);
  }
}

TEST_F(MovementTest, WalkingFeedsTheAnimatorAndTheMoveInputProperty) {
  SpawnPlayer();
  Move({0, 1});
  Seconds(1);
  // Smoothing at a rate of 20 per second costs 4 / 20 = 0.2 units during the start, so about 3.8
  // is expected. The tolerance accepts 3.65 to 3.95, which rules out an instant start at 4.
  EXPECT_NEAR(Feet().z, 4 * 1 - 4.0f / 20, 0.15f);  // walking speed 4 after the smoothing lag
  // At a walking speed of 4 these values read 1, so the animation gets a relative value and not
  // units per second.
  EXPECT_NEAR(movement->AnimatorVelocity.y, 1, 1e-3f);
  EXPECT_NEAR(animator->GetFloat("MoveY"), 1, 1e-3f);
  EXPECT_NEAR(animator->GetFloat("Velocity"), 1, 1e-3f);
  EXPECT_TRUE(animator->GetBool("Moving"));
  EXPECT_FALSE(animator->GetBool("InAir"));
  const engine::Vec4 moveInput = table->GetVector("MoveInput");
  EXPECT_NEAR(moveInput.y, 1, 1e-3f);
  EXPECT_NEAR(moveInput.x, 0, 1e-6f);

  Tap("Crouch");
  EXPECT_TRUE(animator->GetBool("Crouching"));
  Seconds(0.5);
  EXPECT_NEAR(movement->GetSpeed(), settings->crouching.velocity, 0.05f);
}

TEST(MovementSettingsContent, ShippedSettingsSuitAPhoneShooter) {
  engine::Engine e;
  character::RegisterCharacterTypes(e.types());
  // The content folder comes from the environment, so FPS_CONTENT_DIR has to be set for this test
  // to run.
  auto& library = engine::ContentLibrary::Install(e, std::getenv("FPS_CONTENT_DIR"));
  const auto* s = library.GetAsset<FPSMovementSettings>("FPSMovementSettings");
  ASSERT_NE(s, nullptr);
  // The tolerance leaves room for tuning the shipped values without touching the test.
  EXPECT_NEAR(s->walking.velocity, 4, 0.5f);
  EXPECT_NEAR(s->sprinting.velocity, 7, 0.5f);
  // Peak height is v² / (2g): with 7 and 20 that is 49 / 40 = 1.225, just over the bound, so a
  // small cut in jumpHeight or rise in gravity fails here.
  EXPECT_GT(s->jumpHeight * s->jumpHeight / (2 * s->gravity), 1.2f) << "clears a 1-unit crate";
  EXPECT_GT(s->maxFallVelocity, 10);
  EXPECT_FALSE(s->accelerationCurve.empty());
  EXPECT_TRUE(physics::InMask(s->groundMask.bits, kLevelLayer));
  EXPECT_FALSE(physics::InMask(s->groundMask.bits, kPlayerLayer));
}

TEST(MovementSettingsContent, BadGroundMaskNamesThePathAndTheReason) {
  const struct {
    const char* mask;
    // A part of the error text. It starts with the JSON path, where a list entry is named by its
    // zero-based index: 32 is the second entry, hence /groundMask/1.
    const char* reason;
  } cases[] = {
      {"[0, 32]", "/groundMask/1: layer 32 is not 0 to 31"},
      {"[\"Default\"]", "/groundMask/0: expected a layer number"},
      {"-1", "/groundMask: a layer mask is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    testing_support::TempDir dir;
    // The build file and the empty scene complete a minimal content folder, so the mask is the
    // only thing wrong with it.
    dir.Write("build.json", R"({"scenes": ["Empty"]})");
    dir.Write("scenes/Empty.json", R"({"objects": []})");
    dir.Write("assets/Move.json",
              std::string(R"({"type": "FPSMovementSettings", "groundMask": )") + c.mask + "}");
    engine::Engine e;
    character::RegisterCharacterTypes(e.types());
    auto& library = engine::ContentLibrary::Install(e, dir.path());
    try {
      // The error is expected when the asset is looked up. Install stays outside the try block, so
      // an exception thrown there fails the test.
      library.FindAsset("Move");
      // Reached only when nothing was thrown. It is a non-fatal failure, so the remaining rows
      // still run.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr(c.reason));
    }
  }
  testing_support::TempDir dir;
  dir.Write("build.json", R"({"scenes": ["Empty"]})");
  dir.Write("scenes/Empty.json", R"({"objects": []})");
  // A plain number is taken as the mask bits themselves, unlike a list of layer numbers: 5 is
  // binary 101, layers 0 and 2.
  dir.Write("assets/Move.json", R"({"type": "FPSMovementSettings", "groundMask": 5})");
  engine::Engine e;
  character::RegisterCharacterTypes(e.types());
  auto* s = engine::ContentLibrary::Install(e, dir.path()).GetAsset<FPSMovementSettings>("Move");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->groundMask.bits, 5u);
}

}  // namespace
}  // namespace character::testing

// The rules of FPSMovement that a player feels, measured on the character: which actions
// each situation lets through (on the ground and in the air), the gates the character
// controller holds, the start of a walk along the acceleration curve, control in the air,
// and a slide that runs its course whatever the buttons do meanwhile.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "movement_fixture.h"

namespace character::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;
using State = FPSMovementState;
using Pose = FPSPoseState;

constexpr float kDt = 1.0f / 60.0f;
// Take-off speed 7 against gravity 20 (TestSettings) rises 7² / 40.
constexpr float kJumpPeak = 49.0f / 40.0f;
// A speed that makes the exponential approach reach its target in one frame.
constexpr float kInstant = 1e4f;

// ---- entry guards: every action from every situation ----

enum class Situation { Idle, Walking, Sprinting, InAir, Sliding, CrouchWalking, ProneCrawling };
enum class Action { Crouch, Prone, Jump, Slide, SprintPressed, SprintReleased };

constexpr Situation kSituations[] = {
    Situation::Idle,    Situation::Walking,       Situation::Sprinting,    Situation::InAir,
    Situation::Sliding, Situation::CrouchWalking, Situation::ProneCrawling};
constexpr Action kActions[] = {Action::Crouch, Action::Prone,         Action::Jump,
                               Action::Slide,  Action::SprintPressed, Action::SprintReleased};

// Case names, in the order of the enumerations.
constexpr const char* kSituationNames[] = {"Idle",    "Walking",       "Sprinting",    "InAir",
                                           "Sliding", "CrouchWalking", "ProneCrawling"};
constexpr const char* kActionNames[] = {"Crouch", "Prone",         "Jump",
                                        "Slide",  "SprintPressed", "SprintReleased"};

struct Outcome {
  State state;
  Pose pose;
};

// Where each action leaves the character, two frames after its message arrives. Rows are
// the situations in kSituations' order, columns the actions in kActions' order. In every
// situation but Idle the stick points forward.
constexpr State Id = State::Idle, Wk = State::Walking, Sp = State::Sprinting, Air = State::InAir,
                Sl = State::Sliding;
constexpr Pose St = Pose::Standing, Cr = Pose::Crouching, Pr = Pose::Prone;
constexpr Outcome kOutcomes[7][6] = {
    //             Crouch    Prone     Jump       Slide     Sprint on Sprint off
    /* Idle    */ {{Id, Cr}, {Id, Pr}, {Air, St}, {Id, St}, {Id, St}, {Id, St}},
    /* Walking */ {{Wk, Cr}, {Id, Pr}, {Air, St}, {Wk, St}, {Sp, St}, {Wk, St}},
    /* Sprint  */ {{Sp, St}, {Sp, St}, {Air, St}, {Sl, Cr}, {Sp, St}, {Wk, St}},
    /* InAir   */ {{Air, St}, {Air, St}, {Air, St}, {Air, St}, {Air, St}, {Air, St}},
    /* Sliding */ {{Sl, Cr}, {Sl, Pr}, {Sl, Cr}, {Sl, Cr}, {Sl, Cr}, {Sl, Cr}},
    /* Crouch  */ {{Wk, St}, {Id, Pr}, {Wk, Cr}, {Wk, Cr}, {Wk, Cr}, {Wk, Cr}},
    /* Prone   */ {{Id, St}, {Id, St}, {Id, St}, {Wk, Pr}, {Wk, Pr}, {Wk, Pr}},
};

struct GuardCase {
  Situation from;
  Action action;
};

std::string CaseName(const GuardCase& c) {
  return std::string(kSituationNames[static_cast<int>(c.from)]) + "_" +
         kActionNames[static_cast<int>(c.action)];
}
void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class EntryGuards : public MovementTest, public ::testing::WithParamInterface<GuardCase> {
 protected:
  void Reach(Situation s) {
    switch (s) {
      case Situation::Idle:
        break;
      case Situation::Walking:
        Move({0, 1});
        Seconds(0.3);
        break;
      case Situation::Sprinting:
        Move({0, 1});
        Hold("Sprint", true);
        Seconds(0.3);
        break;
      case Situation::InAir:
        Move({0, 1});
        Seconds(0.3);
        Tap("Jump");  // two frames into a flight of 0.7 s
        break;
      case Situation::Sliding:
        Reach(Situation::Sprinting);
        Tap("Slide");
        break;
      case Situation::CrouchWalking:
        Tap("Crouch");
        Move({0, 1});
        Seconds(0.3);
        break;
      case Situation::ProneCrawling:
        Tap("Prone");
        Seconds(0.6);  // past the lock-out
        Move({0, 1});
        Seconds(0.3);
        break;
    }
  }
  // The message as the player-input component delivers it.
  void Deliver(Action a) {
    switch (a) {
      case Action::Crouch:
        movement->OnCrouch();
        break;
      case Action::Prone:
        movement->OnProne();
        break;
      case Action::Jump:
        movement->OnJump();
        break;
      case Action::Slide:
        movement->OnSlide();
        break;
      case Action::SprintPressed:
        movement->OnSprint(input::InputValue::Button(true));
        break;
      case Action::SprintReleased:
        movement->OnSprint(input::InputValue::Button(false));
        break;
    }
  }
};

TEST_P(EntryGuards, ActionFromSituation) {
  const GuardCase c = GetParam();
  const Outcome want = kOutcomes[static_cast<int>(c.from)][static_cast<int>(c.action)];
  SpawnPlayer();
  Reach(c.from);
  Deliver(c.action);
  engine.RunFrames(2);

  EXPECT_EQ(StateNow(), want.state);
  EXPECT_EQ(PoseNow(), want.pose);
  // The capsule and the animator follow the pose.
  EXPECT_FLOAT_EQ(capsule->height, want.pose == Pose::Standing ? 2.0f : 1.0f);
  EXPECT_EQ(animator->GetBool("Crouching"), want.pose == Pose::Crouching);
  EXPECT_EQ(animator->GetBool("Proning"), want.pose == Pose::Prone);
  EXPECT_EQ(animator->GetBool("InAir"), want.state == State::InAir);

  // A flight rises to one jump's height (a jump in the air gives no second push); on the
  // ground the feet stay down.
  float highest = Feet().y;
  for (int frame = 0; frame < 60; ++frame) {
    engine.RunFrames(1);
    highest = std::max(highest, Feet().y);
  }
  if (want.state == State::InAir)
    EXPECT_NEAR(highest, kJumpPeak, 0.1f);
  else
    EXPECT_LT(highest, 0.05f);
}

std::vector<GuardCase> AllGuardCases() {
  std::vector<GuardCase> all;
  for (Situation s : kSituations)
    for (Action a : kActions) all.push_back({s, a});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Movement, EntryGuards, ::testing::ValuesIn(AllGuardCases()),
                         [](const ::testing::TestParamInfo<GuardCase>& p) {
                           return CaseName(p.param);
                         });

// ---- the gates the character controller holds ----

TEST_F(MovementTest, SlideAndProneGatesAnswerWithTheirLastConditionAndAllowWhenEmpty) {
  using Gate = std::vector<ActionConditionDelegate> FPSMovement::*;
  const struct {
    const char* label;
    Gate gate;
    std::vector<bool> answers;
    bool allowed;
  } cases[] = {
      {"slide, no condition", &FPSMovement::_slideActionCondition, {}, true},
      {"slide, refused", &FPSMovement::_slideActionCondition, {false}, false},
      {"slide, last allows", &FPSMovement::_slideActionCondition, {false, true}, true},
      {"slide, last refuses", &FPSMovement::_slideActionCondition, {true, false}, false},
      {"prone, no condition", &FPSMovement::_proneActionCondition, {}, true},
      {"prone, refused", &FPSMovement::_proneActionCondition, {false}, false},
      {"prone, last allows", &FPSMovement::_proneActionCondition, {false, true}, true},
      {"prone, last refuses", &FPSMovement::_proneActionCondition, {true, false}, false},
  };
  SpawnPlayer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    (movement->*c.gate).clear();
    for (bool answer : c.answers) (movement->*c.gate).push_back([answer] { return answer; });
    if (c.gate == &FPSMovement::_slideActionCondition) {
      Move({0, 1});
      Hold("Sprint", true);
      Seconds(0.3);
      ASSERT_EQ(StateNow(), State::Sprinting);
      Tap("Slide");
      EXPECT_EQ(StateNow(), c.allowed ? State::Sliding : State::Sprinting);
      EXPECT_EQ(PoseNow(), c.allowed ? Pose::Crouching : Pose::Standing);
      Hold("Sprint", false);
      Move({0, 0});
      Seconds(1.5);
    } else {
      Tap("Prone");
      EXPECT_EQ(PoseNow(), c.allowed ? Pose::Prone : Pose::Standing);
      Seconds(0.6);
      if (c.allowed) Tap("Prone");
      Seconds(0.6);
    }
    (movement->*c.gate).clear();
    ASSERT_EQ(PoseNow(), Pose::Standing);
    ASSERT_EQ(StateNow(), State::Idle);
  }

  // Sprinting set by the on-screen control while crouched still does not slide: a slide
  // starts only from a standing sprint.
  Tap("Crouch");
  Move({0, 1});
  movement->SprintY(true);
  Tap("Slide");
  EXPECT_NE(StateNow(), State::Sliding);
  EXPECT_EQ(PoseNow(), Pose::Crouching);
}

// ---- gait blending along the acceleration curve ----

TEST_F(MovementTest, AWalkFromRestPicksUpSpeedAlongTheAccelerationCurve) {
  // The curve reaches 1/4 after 1 s and 1 after 4 s. The speed blends twice, the second
  // time by the first blend's result clamped to [0, 1]: from rest (0) to walking (4) that
  // gives 4 · min(4 · t / 4, 1) = 4t for the first second, then 4; and crawling (1) takes
  // the whole curve, t / 4.
  settings->accelerationCurve = engine::FloatCurve::Linear(0, 0, 4, 1);
  settings->idle = {0, kInstant};
  settings->walking = {4, kInstant};
  settings->prone = {1, kInstant};
  SpawnPlayer();

  // Speed over the ground in the frame that ends `frames` frames from now, from the feet's
  // travel in that frame.
  auto speedAfter = [&](int frames) {
    engine.RunFrames(frames - 1);
    const engine::Vec3 before = Feet();
    engine.RunFrames(1);
    const engine::Vec3 d = Feet() - before;
    return std::sqrt(d.x * d.x + d.z * d.z) / kDt;
  };
  const struct {
    const char* label;
    std::function<void()> setUp;
    std::vector<std::pair<double, float>> speeds;  // (seconds since the stick was pushed, speed)
  } cases[] = {
      {"standing, first start", [] {}, {{0.25, 1}, {0.5, 2}, {1, 4}, {2, 4}}},
      {"standing, again after a stop", [] {}, {{0.25, 1}, {0.5, 2}, {1, 4}}},
      // Gone prone from a walk: the crawl blends from rest.
      {"crawling",
       [&] {
         Move({0, 1});
         Seconds(0.3);
         Tap("Prone");
         Move({0, 0});
         Seconds(0.6);
       },
       {{1, 0.25f}, {2, 0.5f}, {4, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.setUp();
    Move({0, 1});
    int elapsed = 0;  // frames since the stick was pushed
    for (const auto& [at, speed] : c.speeds) {
      const int frame = static_cast<int>(std::lround(at * 60));
      EXPECT_NEAR(speedAfter(frame - elapsed), speed, 0.05f * speed + 0.02f) << "at " << at << " s";
      elapsed = frame;
    }
    Move({0, 0});
    Seconds(0.2);
    EXPECT_LT(movement->GetSpeed(), 1e-3f);
  }
}

// ---- control in the air ----

struct AirCase {
  const char* label;
  float airFriction;
  float airVelocity;
  bool sprint;          // take off from a sprint rather than a walk
  bool releaseInAir;    // let go of the stick after take-off
  float speedInFlight;  // horizontal, in the second half of the flight
};

void PrintTo(const AirCase& c, std::ostream* out) {
  *out << c.label;
}

class AirControl : public MovementTest, public ::testing::WithParamInterface<AirCase> {};

TEST_P(AirControl, HorizontalSpeedInFlight) {
  const AirCase& c = GetParam();
  settings->airFriction = c.airFriction;
  settings->airVelocity = c.airVelocity;
  SpawnPlayer();
  Move({0, 1});
  Hold("Sprint", c.sprint);
  Seconds(0.5);
  ASSERT_EQ(StateNow(), c.sprint ? State::Sprinting : State::Walking);
  Tap("Jump");
  if (c.releaseInAir) Move({0, 0});
  engine.RunFrames(18);
  ASSERT_EQ(StateNow(), State::InAir);
  const engine::Vec3 before = Feet();
  engine.RunFrames(10);
  ASSERT_EQ(StateNow(), State::InAir);
  const engine::Vec3 d = Feet() - before;
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z) / (10 * kDt), c.speedInFlight, 0.05f);
  // The animation treats a flight as no stick at all, whatever the stick does.
  EXPECT_TRUE(animator->GetBool("InAir"));
  EXPECT_LT(animator->GetFloat("MoveY"), 0.05f);
  EXPECT_NEAR(animator->GetFloat("Velocity"), 0, 0.05f);

  Seconds(0.5);
  EXPECT_NE(StateNow(), State::InAir);
  EXPECT_FALSE(animator->GetBool("InAir"));
}

INSTANTIATE_TEST_SUITE_P(
    Movement, AirControl,
    ::testing::Values(AirCase{"FullReach", 1, kInstant, false, false, 4},
                      AirCase{"HalfFrictionHalvesTheReach", 0.5f, kInstant, false, false, 2},
                      AirCase{"FromASprintTheSprintGait", 0.5f, kInstant, true, false, 3.5f},
                      AirCase{"NoAirControlKeepsTheTakeOffSpeed", 0.5f, 0, false, false, 4},
                      AirCase{"StickReleasedInTheAir", 1, kInstant, false, true, 0}),
    [](const ::testing::TestParamInfo<AirCase>& p) { return std::string(p.param.label); });

// ---- a slide runs its course ----

TEST_F(MovementTest, ASlideRunsItsSecondAlongItsCurveWhateverTheButtonsDoMeanwhile) {
  settings->slideCurve = engine::FloatCurve::Linear(0, 1, 1, 0);  // 8 units/s down to 0
  SpawnPlayer();
  Move({0, 1});
  Hold("Sprint", true);
  Seconds(0.3);
  Tap("Slide");  // the slide began one frame ago
  ASSERT_EQ(StateNow(), State::Sliding);
  TakeHooks();

  // Buttons meanwhile: sprint let go, slide and sprint pressed again.
  const std::vector<std::pair<int, std::function<void()>>> presses = {
      {12, [&] { Hold("Sprint", false); }},
      {24, [&] { Hold("Slide", true); }},
      {25, [&] { Hold("Slide", false); }},
      {36, [&] { Hold("Sprint", true); }},
  };
  int frame = 2;  // frames run since the slide began
  std::vector<float> speeds;
  while (StateNow() == State::Sliding && frame < 120) {
    for (const auto& [at, press] : presses)
      if (at == frame) press();
    const engine::Vec3 before = Feet();
    engine.RunFrames(1);
    ++frame;
    speeds.push_back((Feet().z - before.z) / kDt);
  }
  EXPECT_NEAR(frame * kDt, 1.0f, 0.05f);
  // Speed by progress p: 8 · (1 − p), each frame at the progress it started with; the
  // i-th measured frame is the slide's (i + 3)-th.
  ASSERT_GE(speeds.size(), 45u);
  for (size_t i : {5u, 13u, 30u, 43u}) EXPECT_NEAR(speeds[i], 8 * (1 - (i + 2) * kDt), 0.1f) << i;
  // The press during the slide was ignored: the slide ends in a walk, not a sprint.
  engine.RunFrames(2);
  EXPECT_EQ(StateNow(), State::Walking);
  const auto hooksAfter = TakeHooks();
  EXPECT_THAT(hooksAfter, Contains("onSlideEnded"));
  EXPECT_THAT(hooksAfter, Not(Contains("onSlideStarted")));
  EXPECT_THAT(hooksAfter, Not(Contains("onSprintStarted")));
}

// ---- the animation values ----

TEST_F(MovementTest, TheAnimationValuesSettleOnTheStickAndTheSprint) {
  SpawnPlayer();
  const struct {
    const char* label;
    engine::Vec2 stick;
    bool sprint;
    float moveX, moveY, velocity, sprinting;
    bool moving;
  } cases[] = {
      {"forward", {0, 1}, false, 0, 1, 1, 0, true},
      {"sprinting", {0, 1}, true, 0, 1, 1, 1, true},
      {"half right, the sprint dropped", {0.5f, 0}, true, 0.5f, 0, 0.5f, 0, true},
      {"back left", {-0.6f, -0.8f}, false, -0.6f, -0.8f, 1, 0, true},
      {"released", {0, 0}, false, 0, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Move(c.stick);
    Hold("Sprint", c.sprint);
    Seconds(0.6);  // smoothing rate 20: well settled
    EXPECT_NEAR(animator->GetFloat("MoveX"), c.moveX, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("MoveY"), c.moveY, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("Velocity"), c.velocity, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("Sprinting"), c.sprinting, 1e-3f);
    EXPECT_EQ(animator->GetBool("Moving"), c.moving);
    EXPECT_FALSE(animator->GetBool("InAir"));
    EXPECT_NEAR(table->GetVector("MoveInput").x, c.moveX, 1e-3f);
    EXPECT_NEAR(table->GetVector("MoveInput").y, c.moveY, 1e-3f);
  }
}

}  // namespace
}  // namespace character::testing

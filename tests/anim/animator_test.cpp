/*
 * Drives an animator through a real engine and a controller loaded from JSON, checking parameters,
 * playback, fades, automatic transitions and resets against worked-out times. The fixture writes
 * the controller to a temporary folder, loads it and gives it to an animator on a new object;
 * tests then call Play, CrossFade or Update by hand, so the clock moves only as far as they say.
 * One test runs whole frames instead, to pin where the advance falls between component hooks. The
 * closing tests edit a controller in code and load malformed ones.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/anim/animator_controller.h"
#include "tests/anim/anim_test_support.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorId;

// Identifiers are plain 32-bit FNV-1a of the name: the same in every run and build.
static_assert(AnimatorId("") == static_cast<int>(2166136261u));
// The top bit is set here and in the next value, so both identifiers are negative as int. A
// negative identifier is therefore an ordinary one, and its sign cannot be used to mark a missing
// name.
static_assert(AnimatorId("a") == static_cast<int>(0xE40C292Cu));
static_assert(AnimatorId("foobar") == static_cast<int>(0xBF9CF968u));

// Builds a state with no curves or transitions. The defaults make a valid one-shot: a length of 1
// passes the above-0 rule, and an empty `next` names no state to hand over to.
engine::AnimatorState State(std::string name, float length = 1, bool loop = false,
                            std::string next = "") {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  return s;
}

// The expected numbers below are worked out from these lengths and defaults, so changing one
// shifts several tests. Idle leaves for Slide only when Go is true and Power is above 1, fading
// for 0.25 of its 2 s, which is 0.5 s. Slide goes back with no duration given, so at once. Its
// Weight curve is a straight line from 0 to 1, so Weight equals Slide's time in seconds. Upper
// names no default state on purpose of the first-state rule.
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "parameters": [
    {"name": "MoveX", "float": 0.5},
    {"name": "Weight", "float": 0.25},
    {"name": "InAir", "bool": true},
    {"name": "Go", "bool": false},
    {"name": "Power", "float": 0}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Fire", "length": 0.5, "next": "Idle"},
      {"name": "Idle", "length": 2, "loop": true, "transitions": [
        {"to": "Slide", "duration": 0.25, "when": {"Go": true, "Power": {"above": 1}}}]},
      {"name": "Slide", "length": 1, "curves": {"Weight": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}},
       "transitions": [{"to": "Idle", "when": {"Power": {"below": 0}}}]}
    ]},
    {"name": "Upper", "states": [
      {"name": "Aim", "length": 1, "loop": true},
      {"name": "Reload", "length": 2}
    ]}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // Depends on `content` being declared before `world`: members are built in declaration order, so
  // the folder exists when Content() writes into it. Destruction runs the other way, so the engine
  // goes before the folder is deleted.
  AnimatorTest() : world(Content()) {
    controller = world.library->GetAsset<AnimatorController>("Character");
    animator = world.engine.CreateObject("Player").AddComponent<Animator>();
    animator->SetController(controller);
  }
  const std::filesystem::path& Content() {
    content.Asset("Character", kController);
    return content.root();
  }
  // Counts by fragment, so a text without the parameter's name counts the complaints about every
  // parameter together.
  int LogCount(std::string_view fragment) { return world.engine.log().CountContaining(fragment); }

  anim_test::TempContent content;
  anim_test::AnimWorld world;
  AnimatorController* controller = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtDefaultsAndAreSharedByNameAndIdentifier) {
  ASSERT_NE(controller, nullptr);
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), 0.5f);
  EXPECT_TRUE(animator->GetBool(AnimatorId("InAir")));
  // Each value is written through one kind of key and read back through the other, so name and
  // identifier must reach the same slot.
  animator->SetFloat(AnimatorId("MoveX"), -1);
  animator->SetBool("InAir", false);
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), -1);
  EXPECT_FALSE(animator->GetBool(AnimatorId("InAir")));
  EXPECT_TRUE(animator->HasParameter(AnimatorId("Weight")));
  EXPECT_FALSE(animator->HasParameter(AnimatorId("Nope")));
}

// The position of a float reads what the name reads, curve-driven values included; a bool,
// an unknown name and a stray position read 0.
TEST_F(AnimatorTest, AFloatReadByPositionIsTheFloatOfThatName) {
  const int weight = animator->FloatIndex(AnimatorId("Weight"));
  // Stops the test here, because a position of -1 reads 0 and the checks below would then fail for
  // a misleading reason.
  ASSERT_GE(weight, 0);
  EXPECT_FLOAT_EQ(animator->GetFloatAt(weight), 0.25f);
  // Slide is 1 s long, so after 0.5 s its curve gives 0.5, which can't be confused with the
  // default 0.25. Power is still 0, which is not below 0, so Slide doesn't leave by itself.
  animator->Play("Slide");
  animator->Update(0.5f);
  EXPECT_FLOAT_EQ(animator->GetFloatAt(weight), animator->GetFloat("Weight"));
  EXPECT_NEAR(animator->GetFloatAt(weight), 0.5f, 1e-4f);
  EXPECT_EQ(animator->FloatIndex(AnimatorId("InAir")), -1);
  EXPECT_EQ(animator->FloatIndex(AnimatorId("Nope")), -1);
  // One line comes from looking up Nope and one from InAir, which exists but is a bool.
  EXPECT_EQ(LogCount("animator: Player: no parameter"), 1);
  EXPECT_EQ(LogCount("animator: Player: not a float parameter"), 1);
  EXPECT_EQ(animator->GetFloatAt(-1), 0);
  // Far past the five declared parameters.
  EXPECT_EQ(animator->GetFloatAt(99), 0);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing) {
  EXPECT_EQ(animator->GetFloat("Nope"), 0);
  // The same unknown name again, this time as a write: it must not add a second log line.
  animator->SetFloat("Nope", 3);
  EXPECT_EQ(LogCount("animator: Player: no parameter 'Nope'"), 1);

  animator->SetBool("MoveX", true);  // a float parameter
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), 0.5f);
  // Reading a float as a bool gives false, and although this call passes only an identifier it
  // shares the one log line with the write above.
  EXPECT_FALSE(animator->GetBool(AnimatorId("MoveX")));
  EXPECT_EQ(LogCount("not a bool parameter: 'MoveX'"), 1);

  animator->Play("Dance");
  animator->Play("Idle", 5);
  EXPECT_EQ(LogCount("no state 'Dance'"), 1);
  EXPECT_EQ(LogCount("no layer 5 for state 'Idle'"), 1);
  // Neither refused Play moved the layer off its state.
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
}

TEST_F(AnimatorTest, LayersStartAtTheirDefaultStateAndAdvanceByLength) {
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));  // named default
  EXPECT_EQ(animator->CurrentState(1), AnimatorId("Aim"));   // first state
  // The controller has two layers, so index 2 is out of range and answers 0 instead of failing.
  EXPECT_EQ(animator->CurrentState(2), 0);

  animator->Play("Reload");  // layer -1: the first layer that has it
  EXPECT_EQ(animator->CurrentState(1), AnimatorId("Reload"));
  animator->Update(1);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);  // Idle is 2 s long
  EXPECT_FLOAT_EQ(animator->NormalizedTime(1), 0.5f);
  // Both states have now run 5 s over a length of 2 s. That makes 2.5 for looping Idle, while
  // Reload stops at 1 and, having no next state, stays current.
  animator->Update(4);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 2.5f);  // a loop keeps counting
  EXPECT_FLOAT_EQ(animator->NormalizedTime(1), 1);     // a one-shot holds at its end
  EXPECT_EQ(animator->CurrentState(1), AnimatorId("Reload"));

  // The third argument is a share of the state's length, not seconds: 0.25 puts Idle 0.5 s in.
  animator->Play("Idle", 0, 0.25f);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.25f);
  animator->Play("Reload", 1, 7);  // a one-shot cannot start past its end
  EXPECT_FLOAT_EQ(animator->NormalizedTime(1), 1);
}

TEST_F(AnimatorTest, AOneShotHandsOverToItsNextStateCarryingTheSpareTime) {
  animator->Play("Fire", 0, 0);
  animator->Update(0.25f);
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Fire"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);
  animator->Update(0.75f);  // 0.25 s to the end of Fire, 0.5 s into Idle
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
  // The 0.5 s left over is divided by Idle's own 2 s, not by Fire's 0.5 s. Dropping the spare time
  // at the handover would give 0 here.
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.25f);
  animator->Play("Fire", 0, 0);  // playing again restarts it
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Fire"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0);
}

TEST_F(AnimatorTest, CrossFadeLastsAShareOfTheSourceStateAndBlendsDrivenParameters) {
  // 0.25 of Idle's 2 s: half a second.
  animator->CrossFade("Slide", 0.25f);
  // The fade is reported as soon as it is requested, before any time passes.
  EXPECT_TRUE(animator->IsInTransition(0));
  animator->Update(0.25f);
  // The source stays current until the fade ends; the destination shows up only as the next state.
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
  EXPECT_EQ(animator->NextState(0), AnimatorId("Slide"));
  EXPECT_FLOAT_EQ(animator->TransitionWeight(0), 0.5f);
  // Idle has no Weight curve, so it contributes the default 0.25; Slide's curve reads 0.25.
  EXPECT_FLOAT_EQ(animator->GetFloat("Weight"), 0.25f);
  // Brings the fade to exactly 0.5 s, which must count as finished and make Slide the current
  // state.
  animator->Update(0.25f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Slide"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);  // the destination ran during the fade
  EXPECT_FLOAT_EQ(animator->GetFloat("Weight"), 0.5f);

  // A driven parameter follows its curve: a written value lasts until the next advance.
  animator->SetFloat("Weight", 9);
  // Slide moves from 0.5 to 0.75, and its curve overwrites the 9.
  animator->Update(0.25f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Weight"), 0.75f);

  // A zero duration is a plain Play.
  animator->CrossFade("Idle", 0, 0, 0.5f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);
}

TEST_F(AnimatorTest, TransitionsStartThemselvesOnceEveryConditionHolds) {
  animator->SetBool("Go", true);
  animator->SetFloat("Power", 0.5f);  // not above 1 yet
  // Go holds but Power does not, so a single true condition must not start the fade.
  animator->Update(0.1f);
  EXPECT_FALSE(animator->IsInTransition(0));
  animator->SetFloat("Power", 2);
  // The fade lasts a share of Idle's full length, so the 0.1 s already played doesn't shorten it.
  animator->Update(0.25f);  // the fade starts before the frame's time is spent: 0.25 of 0.5 s
  EXPECT_EQ(animator->NextState(0), AnimatorId("Slide"));
  EXPECT_FLOAT_EQ(animator->TransitionWeight(0), 0.5f);
  animator->SetBool("Go", false);  // a started fade runs to its end
  animator->Update(0.25f);
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Slide"));
  animator->SetFloat("Power", -1);  // duration 0: at once
  // The switch comes before the time is spent, so the whole 0.1 s goes to Idle: 0.1 / 2 = 0.05.
  // With Go false, Idle doesn't start back towards Slide.
  animator->Update(0.1f);
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.05f);
}

TEST_F(AnimatorTest, ACrossFadeInterruptedContinuesFromItsDestination) {
  animator->CrossFade("Slide", 0.5f, 0, 0.25f);  // 1 s fade; Slide from 0.25
  // Halfway through the fade Slide has reached 0.25 + 0.5 = 0.75. The next CrossFade drops Idle
  // and takes Slide from that point as its source, with the new fade's weight starting at 0.
  animator->Update(0.5f);
  animator->CrossFade("Fire", 1);  // now from Slide (1 s long): another 1 s fade
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Slide"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.75f);
  EXPECT_EQ(animator->NextState(0), AnimatorId("Fire"));
  EXPECT_FLOAT_EQ(animator->TransitionWeight(0), 0);
}

TEST_F(AnimatorTest, RebindAndANewControllerStartFromDefaults) {
  animator->SetFloat("MoveX", 4);
  animator->SetBool("InAir", false);
  animator->Play("Reload");
  animator->CrossFade("Slide", 0.5f);
  // The Slide fade takes 0.5 of 2 s, so 0.3 s leaves it unfinished. Rebind therefore has written
  // parameters, a changed second layer and a running fade to undo.
  animator->Update(0.3f);
  animator->Rebind();
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), 0.5f);
  EXPECT_TRUE(animator->GetBool("InAir"));
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Idle"));
  EXPECT_EQ(animator->CurrentState(1), AnimatorId("Aim"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0);
  EXPECT_FALSE(animator->IsInTransition(0));

  // A controller built in code replaces the loaded one at run time.
  AnimatorController other;
  other.AddFloat("Speed", 2);
  // AddLayer returns the index that AddState needs, so the layer has to be added first.
  const int layer = other.AddLayer("Only");
  other.AddState(layer, State("Run", 0.5f, true));
  animator->SetController(&other);
  EXPECT_EQ(animator->controller(), &other);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2);
  EXPECT_EQ(animator->CurrentState(0), AnimatorId("Run"));
  // The new controller has one layer, so nothing of the old second layer may remain.
  EXPECT_EQ(animator->CurrentState(1), 0);
  EXPECT_FALSE(animator->HasParameter(AnimatorId("MoveX")));
  // `other` is a local and dies before the fixture's animator, which refers to it by pointer, so
  // it has to be detached while it still exists.
  animator->SetController(nullptr);  // no controller: everything answers empty
  animator->Update(1);
  EXPECT_EQ(animator->GetFloat("Speed"), 0);
  EXPECT_EQ(animator->CurrentState(0), 0);
}

// Records what an animator shows in the every-frame and after-frame hooks.
class PhaseProbe final : public engine::Component {
 public:
  // Must be set before the first frame runs, since both hooks use it without a null check.
  Animator* watched = nullptr;
  // A normalized time here is never negative, so -1 shows that the hook has not run.
  float seenEveryFrame = -1;
  float seenAfterFrame = -1;

 protected:
  void OnEveryFrame() override {
    seenEveryFrame = watched->NormalizedTime(0);
    // No curve drives MoveX, so this write has to survive the advance that follows in the same
    // frame.
    watched->SetFloat("MoveX", 7);
  }
  void OnAfterFrame() override { seenAfterFrame = watched->NormalizedTime(0); }
};

TEST_F(AnimatorTest, AdvancesAfterEveryFrameHooksAndBeforeAfterFrameHooks) {
  engine::SceneObject& probeObject = world.engine.CreateObject("Probe");
  auto* probe = probeObject.AddComponent<PhaseProbe>();
  probe->watched = animator;
  world.engine.RunFrames(3);         // 1/60 s each
  const float step = 1.0f / 60 / 2;  // Idle is 2 s long
  // In the third frame the early hook still sees two advances and the late hook sees three, which
  // places the advance between them.
  EXPECT_NEAR(probe->seenEveryFrame, 2 * step, 1e-6f);
  EXPECT_NEAR(probe->seenAfterFrame, 3 * step, 1e-6f);
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), 7);

  animator->speed = 0;  // frozen
  world.engine.RunFrames(2);
  EXPECT_NEAR(animator->NormalizedTime(0), 3 * step, 1e-6f);
  animator->speed = 1;
  probeObject.SetActive(false);
  // Time spent hidden is not made up later, and showing the object again resumes from the old
  // position instead of resetting: the 0.1 s frame below adds just 0.1 / 2 = 0.05.
  animator->object().SetActive(false);  // a hidden animator does not advance
  world.engine.RunFrames(2);
  EXPECT_NEAR(animator->NormalizedTime(0), 3 * step, 1e-6f);
  animator->object().SetActive(true);
  world.engine.RunFrame(0.1);
  EXPECT_NEAR(animator->NormalizedTime(0), 3 * step + 0.05f, 1e-6f);
}

TEST(AnimatorWithoutModule, EnablingWithoutTheAnimationSystemIsAProgrammingError) {
  engine::Engine engine;
  // The types are registered but InstallAnimation is not called, so the component type is known
  // and what is lacking is the system. The error comes from AddComponent itself, before any frame
  // runs.
  engine::RegisterAnimTypes(engine.types());
  EXPECT_THROW(engine.CreateObject("Player").AddComponent<Animator>(), engine::ProgrammingError);
}

TEST(AnimatorControllerBuild, RejectsInconsistentEditsAndKeepsTheOldContent) {
  AnimatorController c;
  c.AddFloat("Weight");
  c.AddBool("Flag");
  EXPECT_THROW(c.AddFloat("Weight"), std::invalid_argument);
  const int layer = c.AddLayer("Base");
  c.AddState(layer, State("A"));
  EXPECT_THROW(c.AddState(layer, State("A")), std::invalid_argument);
  // The `next` name is checked during the call, so naming a state that has yet to be added throws.
  EXPECT_THROW(c.AddState(layer, State("B", 1, false, "Missing")), std::invalid_argument);
  EXPECT_THROW(c.AddState(layer, State("B", 0)), std::invalid_argument);
  engine::AnimatorState drivesBool = State("C");
  // Flag is declared, but as a bool, and a curve may drive only a float.
  drivesBool.curves.push_back({"Flag", engine::FloatCurve::Constant(1), -1});
  EXPECT_THROW(c.AddState(layer, drivesBool), std::invalid_argument);
  // Only layer 0 exists.
  EXPECT_THROW(c.AddState(3, State("D")), std::invalid_argument);
  // Every refused edit must leave no trace: two parameters, state A alone, and no B from either
  // attempt.
  EXPECT_EQ(c.parameters().size(), 2u);
  ASSERT_EQ(c.layers()[0].states.size(), 1u);
  EXPECT_EQ(c.FindState(0, AnimatorId("A")), 0);
  EXPECT_EQ(c.FindState(0, AnimatorId("B")), -1);
}

TEST(AnimatorControllerContent, BadControllersNameTheFileAndTheReason) {
  struct Case {
    const char* body;
    const char* reason;
  };
  // Each body is the inside of a controller object and each reason a piece of the expected
  // message. Some cases fix finer rules: an empty "when" counts as a missing one, even though that
  // case also names an unknown target, and a curve given as null still counts as driving its
  // parameter.
  const Case cases[] = {
      {R"("parameters": [{"name": "A", "float": 0}, {"name": "A", "bool": true}])",
       "parameter 'A' is declared twice"},
      {R"("parameters": [{"name": "A", "float": 0, "bool": true}])",
       "exactly one of \"float\" or \"bool\""},
      {R"("parameters": [{"name": "A"}])", "exactly one of \"float\" or \"bool\""},
      {R"("parameters": [{"float": 1}])", "a parameter needs \"name\""},
      {R"("parameters": [{"name": "A", "float": true}])", "expected a number"},
      {R"("layers": [{"name": "L", "states": [{"name": "S", "curves": {"W": {"keys": []}}}]}])",
       "state 'S' drives unknown parameter 'W'"},
      {R"("parameters": [{"name": "B", "bool": false}],
          "layers": [{"name": "L", "states": [{"name": "S", "curves": {"B": null}}]}])",
       "drives 'B', which is not a float parameter"},
      {R"("layers": [{"name": "L", "states": [{"name": "S"}, {"name": "S"}]}])",
       "state 'S' is declared twice"},
      {R"("layers": [{"name": "L", "states": [{"name": "S", "next": "T"}]}])",
       "hands over to unknown state 'T'"},
      {R"("layers": [{"name": "L", "defaultState": "T", "states": [{"name": "S"}]}])",
       "unknown default state 'T'"},
      {R"("layers": [{"name": "L", "states": [{"name": "S", "length": 0}]}])",
       "needs a length above 0"},
      {R"("layers": [{"name": "L", "states": [{"name": "S", "speed": 2}]}])",
       "unknown state field 'speed'"},
      {R"("layer": [])", "no field 'layer'"},
      {R"("layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T", "when": {}}]}]}])",
       "a transition needs \"when\""},
      {R"("parameters": [{"name": "B", "bool": false}],
          "layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T", "when": {"B": true}}]}]}])",
       "state 'S' has a transition to unknown state 'T'"},
      {R"("parameters": [{"name": "F", "float": 0}],
          "layers": [{"name": "L", "states": [{"name": "S"}, {"name": "T", "transitions": [
            {"to": "S", "when": {"F": true}}]}]}])",
       "tests 'F' as a bool parameter, which it is not"},
      {R"("parameters": [{"name": "B", "bool": false}],
          "layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S", "when": {"B": true}}]}]}])",
       "has a transition to itself"},
      {R"("parameters": [{"name": "F", "float": 0}],
          "layers": [{"name": "L", "states": [{"name": "S"}, {"name": "T", "transitions": [
            {"to": "S", "when": {"F": {"over": 1}}}]}]}])",
       "{\"above\": x} or {\"below\": x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The "/" only requires that some path follows the file name, so the reason text is what tells
    // the cases apart. Each call makes its own folder and engine, so no case sees another's asset.
    anim_test::ExpectAssetFails(std::string(R"({"type": "AnimatorController", )") + c.body + "}",
                                "/", c.reason);
  }
}

}  // namespace

// The player-input component: one message per action event for each value kind, trigger
// handlers, per-action callbacks, virtual controls and on-screen controls, disabling,
// the automation commands and errors in action-set content.

#include "platform/input/player_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ui/ui_fixture.h"

namespace {

using input::InputValue;
using input::Key;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Turns an event into one line that the tests compare as text. Two decimals hide float noise, so
// 0.7071 reads "0.71", but a negative zero would print as "-0.00" and fail a match on "0.00".
std::string Text(const char* name, const InputValue& v) {
  char buf[96];
  if (v.kind() == input::ValueKind::Button)
    std::snprintf(buf, sizeof buf, "%s %s", name, v.isPressed() ? "pressed" : "released");
  else if (v.kind() == input::ValueKind::Float)
    std::snprintf(buf, sizeof buf, "%s %.2f", name, static_cast<double>(v.AsFloat()));
  else
    std::snprintf(buf, sizeof buf, "%s %.2f,%.2f", name, static_cast<double>(v.AsVector2().x),
                  static_cast<double>(v.AsVector2().y));
  return buf;
}

// Writes down each action message it receives, in order of arrival. OnReload takes no argument,
// which makes it a trigger handler; the others take the value and so hear releases and returns to
// zero as well.
class Character final : public engine::Component {
 public:
  std::vector<std::string> heard;
  void OnFire(const InputValue& v) { heard.push_back(Text("Fire", v)); }
  void OnReload() { heard.push_back("Reload"); }
  void OnLean(const InputValue& v) { heard.push_back(Text("Lean", v)); }
  void OnMove(const InputValue& v) { heard.push_back(Text("Move", v)); }
  void OnLook(const InputValue& v) { heard.push_back(Text("Look", v)); }
  static void Register(engine::TypeRegistry& r) {
    r.Component<Character>("Character")
        .Method("OnFire", &Character::OnFire)
        .Method("OnReload", &Character::OnReload)
        .Method("OnLean", &Character::OnLean)
        .Method("OnMove", &Character::OnMove)
        .Method("OnLook", &Character::OnLook);
  }
};

// The order of the actions matters to the tests: messages of one frame arrive in this order,
// whatever order the inputs came in. Fire, Move and Look each have a mouse or keyboard source and
// a gamepad one, so the tests can switch between them.
const char* kControls = R"({"type": "InputActionSet", "actions": [
  {"name": "Fire", "kind": "Button", "bindings": ["<Mouse>/leftButton", "<Gamepad>/rightTrigger"]},
  {"name": "Reload", "kind": "Button", "bindings": ["<Keyboard>/r"]},
  {"name": "Lean", "kind": "Float", "bindings": [{"composite": "1D", "negative": "<Keyboard>/q", "positive": "<Keyboard>/e"}]},
  {"name": "Move", "kind": "Vector2", "bindings": [
     {"composite": "2D", "up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/d"},
     "<Gamepad>/leftStick"]},
  {"name": "Look", "kind": "Vector2", "bindings": [{"path": "<Mouse>/delta", "scale": 0.5},
     {"path": "<Gamepad>/rightStick", "scale": 120, "scaleByDeltaTime": true}]}]})";

class PlayerInputTest : public testing_support::UiFixture {
 protected:
  // The action set is written before the scene loads, because the PlayerInput in the scene refers
  // to it by the name "Controls". The receiver sits on the same object as the PlayerInput, and the
  // on-screen button drives the trigger that Fire is bound to.
  void SetUp() override {
    dir.Write("assets/Controls.json", kControls);
    Load(
        R"([{"name": "Player", "components": [{"type": "PlayerInput", "actions": "Controls"}, {"type": "Character"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "FireButton", "components": [{"type": "LayoutRect", "sizeDelta": [100, 100]}, {"type": "Image"},
           {"type": "OnScreenButton", "controlPath": "<Gamepad>/rightTrigger"}]}]}])",
        [](engine::TypeRegistry& r) { Character::Register(r); });
    player = Get<input::PlayerInput>("Player");
    character = Get<Character>("Player");
  }
  // Runs one frame and returns only what was heard during it. Anything heard earlier is dropped,
  // so messages sent outside a frame have to be read from `heard` before the next call.
  std::vector<std::string> Frame() {
    character->heard.clear();
    e.RunFrames(1);
    return character->heard;
  }
  input::PlayerInput* player = nullptr;
  Character* character = nullptr;
};

TEST_F(PlayerInputTest, ButtonsSendPressAndReleaseTriggersOnlyThePress) {
  in().OnMouseButton(input::MouseButton::Left, true);
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed"));
  EXPECT_TRUE(player->FindAction("Fire")->WasPressedThisFrame());
  EXPECT_THAT(Frame(), ElementsAre());  // held: no new event
  EXPECT_FALSE(player->FindAction("Fire")->WasPressedThisFrame());
  in().OnMouseButton(input::MouseButton::Left, false);
  EXPECT_THAT(Frame(), ElementsAre("Fire released"));

  in().OnKey(Key::R, true);
  EXPECT_THAT(Frame(), ElementsAre("Reload"));
  in().OnKey(Key::R, false);
  EXPECT_THAT(Frame(), ElementsAre());  // a trigger handler hears presses only

  // Taps quicker than a frame: pressed in the frame they happen, released in the next.
  in().OnMouseButton(input::MouseButton::Left, true);
  in().OnMouseButton(input::MouseButton::Left, false);
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed"));
  // The button was already up before the first of these frames; the release is held back a frame
  // so that the handler gets both events.
  EXPECT_THAT(Frame(), ElementsAre("Fire released"));
  in().OnKey(Key::R, true);
  in().OnKey(Key::R, false);
  EXPECT_THAT(Frame(), ElementsAre("Reload"));
}

TEST_F(PlayerInputTest, ValuesSendEveryChangeEndingWithZero) {
  in().OnKey(Key::E, true);
  EXPECT_THAT(Frame(), ElementsAre("Lean 1.00"));
  in().OnKey(Key::Q, true);  // both sides: the composite cancels out
  EXPECT_THAT(Frame(), ElementsAre("Lean 0.00"));
  // Q is still down, so the composite goes from 0 to -1 instead of ending at zero.
  in().OnKey(Key::E, false);
  EXPECT_THAT(Frame(), ElementsAre("Lean -1.00"));

  // Q stays down for the rest of the test, yet Lean is silent from here on because its value no
  // longer changes.
  in().OnKey(Key::W, true);
  EXPECT_THAT(Frame(), ElementsAre("Move 0.00,1.00"));
  // Up and right add to (1, 1), which is divided by its length 1.41 to give 0.71 on each axis.
  in().OnKey(Key::D, true);
  EXPECT_THAT(Frame(), ElementsAre("Move 0.71,0.71"));  // diagonals are unit length
  // Both keys go up before the same frame, so a single message reports the drop to zero.
  in().OnKey(Key::W, false);
  in().OnKey(Key::D, false);
  EXPECT_THAT(Frame(), ElementsAre("Move 0.00,0.00"));

  // The binding's scale of 0.5 turns the delta (4, -2) into (2, -1).
  in().OnMouseMove({10, 10}, {4, -2});
  EXPECT_THAT(Frame(), ElementsAre("Look 2.00,-1.00"));
  EXPECT_THAT(Frame(), ElementsAre("Look 0.00,0.00"));  // a delta lasts one frame

  // Virtual controls: the strongest bound control wins.
  in().WriteControl("<Gamepad>/leftStick", {0.3f, 0});
  EXPECT_THAT(Frame(), ElementsAre("Move 0.30,0.00"));
  // A trigger has one axis, and its value travels in the first component. The press point lies
  // between this 0.4 and the 0.7 written next.
  in().WriteControl("<Gamepad>/rightTrigger", {0.4f, 0});
  EXPECT_THAT(Frame(), ElementsAre());  // below the press point
  in().WriteControl("<Gamepad>/rightTrigger", {0.7f, 0});
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed"));
}

// Action handlers are the type's registered methods: the one table also answers named
// messages and scheduled calls, while a handler taking an input value cannot be sent a
// text message.
TEST_F(PlayerInputTest, ActionHandlersAreTheRegisteredMethods) {
  // Deliver calls the method at once, so the result can be checked without running a frame.
  EXPECT_TRUE(e.Deliver({"Player", "OnReload", ""}));
  EXPECT_THAT(character->heard, ElementsAre("Reload"));
  character->heard.clear();
  EXPECT_FALSE(e.Deliver({"Player", "OnFire", "1"}));
  EXPECT_TRUE(character->heard.empty());
  const engine::MethodInfo* fire = character->type()->FindMethod("OnFire");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->arg, engine::ArgKind::Input);
}

// A stick going 0, 0.5, 0.8, 0 passes through every phase once: leaving zero starts the action, a
// further change performs it and the return to zero cancels it.
TEST_F(PlayerInputTest, CallbacksSeeThePhasesOfAnAction) {
  std::vector<std::string> seen;
  player->FindAction("Move")->callbacks.Add([&seen](const input::ActionContext& c) {
    // Indexed by the numeric value of the phase, so the names must stay in the order of the enum.
    static const char* const kPhases[] = {"started", "performed", "canceled"};
    seen.push_back(std::string(kPhases[static_cast<int>(c.phase)]) + " " +
                   Text(c.action.name().c_str(), c.value));
  });
  in().WriteControl("<Gamepad>/leftStick", {0, 0.5f});
  e.RunFrames(1);
  in().WriteControl("<Gamepad>/leftStick", {0, 0.8f});
  e.RunFrames(1);
  in().WriteControl("<Gamepad>/leftStick", {0, 0});
  e.RunFrames(1);
  EXPECT_THAT(seen, ElementsAre("started Move 0.00,0.50", "performed Move 0.00,0.80",
                                "canceled Move 0.00,0.00"));
}

TEST_F(PlayerInputTest, DisablingReleasesWhatIsHeldAndThenStaysSilent) {
  in().OnKey(Key::W, true);
  in().OnMouseButton(input::MouseButton::Left, true);
  e.RunFrames(1);
  character->heard.clear();
  // The releases are sent from inside this call, before any frame runs. Only Fire and Move were
  // away from their rest values, so only they are heard.
  player->SetEnabled(false);
  EXPECT_THAT(character->heard, ElementsAre("Fire released", "Move 0.00,0.00"));
  // The key is pressed while the component is off. The input system still records it, which is why
  // Reload is heard once the component is enabled again.
  in().OnKey(Key::R, true);
  EXPECT_THAT(Frame(), ElementsAre());
  player->SetEnabled(true);  // what is still held counts as a new press
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed", "Reload", "Move 0.00,1.00"));

  // A disabled receiver hears nothing either.
  character->SetEnabled(false);
  // With the receiver enabled this would have sent "Move 0.00,0.00".
  in().OnKey(Key::W, false);
  EXPECT_THAT(Frame(), ElementsAre());
}

TEST_F(PlayerInputTest, OnScreenControlsFeedTheirVirtualControl) {
  // The click reaches Fire indirectly: the on-screen button writes <Gamepad>/rightTrigger, and the
  // action reads that control.
  Run(R"({"click": "Canvas/FireButton"})");
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed"));  // held for one frame
  EXPECT_THAT(Frame(), ElementsAre("Fire released"));
  // Hiding a held control writes its default value.
  Run(R"({"drag": "Canvas/FireButton", "to": [640, 360]})");
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed"));
  Object("Canvas/FireButton").SetActive(false);
  EXPECT_THAT(Frame(), ElementsAre("Fire released"));
}

// A held stick on a binding scaled by the frame time gives an amount per frame that adds up
// to `scale` per second at any frame rate; a mouse delta is taken as it is.
TEST_F(PlayerInputTest, AStickScaledByTheFrameTimeTurnsAtOneRateWhateverTheFrameRate) {
  input::InputSystem& in = *input::InputSystem::Of(e);
  in.WriteControl("<Gamepad>/rightStick", {1, 0});
  for (const double dt : {1.0 / 30, 1.0 / 120}) {
    SCOPED_TRACE(dt);
    float turned = 0;
    // Half a second is 15 frames at 1/30 and 60 frames at 1/120. The look value is 120 / 30 = 4 or
    // 120 / 120 = 1 per frame, so both sums come to 60. Rounding keeps a quotient just under a
    // whole number from losing a frame.
    const int frames = static_cast<int>(std::lround(0.5 / dt));
    for (int i = 0; i < frames; ++i) {
      e.RunFrame(dt);
      turned += player->FindAction("Look")->value().AsVector2().x;
    }
    EXPECT_NEAR(turned, 60, 0.01);  // 120 degrees a second, for half a second
  }
  // The stick has to be back at rest first. At full tilt it would give 120 / 30 = 4 in this frame,
  // the same as the mouse's 8 * 0.5, and the check could not tell them apart.
  in.WriteControl("<Gamepad>/rightStick", {0, 0});
  in.OnMouseMove({10, 10}, {8, 0});
  e.RunFrame(1.0 / 30);
  EXPECT_FLOAT_EQ(player->FindAction("Look")->value().AsVector2().x, 4);
}

// Commands for one frame are heard in the order of the action set, not in the order they were run:
// below, Move is set before the key goes down, but Reload is heard first.
TEST_F(PlayerInputTest, ScriptCommandsSetActionsAndKeys) {
  Run(R"({"at": 0, "action": "Fire", "pressed": true})");
  Run(R"({"at": 0, "action": "Lean", "value": 0.5})");
  Run(R"({"at": 0, "action": "Move", "value": [1, 0]})");
  EXPECT_THAT(Frame(), ElementsAre("Fire pressed", "Lean 0.50", "Move 1.00,0.00"));
  EXPECT_THAT(Frame(), ElementsAre());  // scripted values hold
  Run(R"({"at": 0, "action": "Fire", "pressed": false})");
  Run(R"({"at": 0, "action": "Move", "value": [0, 0]})");
  Run(R"({"at": 0, "key": "r", "down": true})");
  EXPECT_THAT(Frame(), ElementsAre("Fire released", "Reload", "Move 0.00,0.00"));
  // The key command goes through the input system itself, so the key reads as held there too, not
  // just through the action.
  EXPECT_TRUE(in().GetKey(Key::R));

  // Each command has one thing wrong, such as a missing state, a number in place of true or false,
  // a vector with one component or an unknown key. The error comes from Run itself, before a frame
  // is run.
  for (const char* bad : {R"({"action": "Fire"})", R"({"action": "Fire", "pressed": 1})",
                          R"({"action": "Move", "value": [1]})", R"({"key": "r"})",
                          R"({"key": "nokey", "down": true})",
                          R"({"key": "r", "down": true, "up": false})", R"({"touch": [1]})"})
    EXPECT_THROW(Run(bad), engine::ScriptError) << bad;
  std::istringstream lines(
      "{\"at\": 1, \"key\": \"w\", \"down\": true}\n{\"at\": 2, \"touch\": [1, 2], \"down\": "
      "true}\n");
  try {
    script->Load(lines, "input.script");
    ADD_FAILURE() << "a line with a stray key loaded";
  } catch (const engine::ScriptError& err) {
    EXPECT_THAT(err.what(), HasSubstr("input.script:2"));
  }
}

// Modules put their commands in the engine's table: a script runner installed after input
// and the user interface still has their commands.
TEST(ScriptCommandTable, ModulesInstalledBeforeTheScriptRunnerKeepTheirCommands) {
  // Built by hand instead of with the fixture, because the order of the three Install calls is
  // what is being tested.
  engine::Engine e;
  input::InstallInput(e);
  ui::InstallUi(e);
  engine::Automation& script = engine::Automation::Install(e);
  for (const char* command : {"action", "key", "touch", "click", "drag", "release"})
    EXPECT_TRUE(script.HasCommand(command)) << command;
  // Being listed is not enough: one command is also run, to show that it still reaches the input
  // system.
  script.Run(engine::Json::parse(R"({"at": 0, "key": "w", "down": true})"));
  e.RunFrames(1);
  EXPECT_TRUE(input::InputSystem::Of(e)->GetKey(Key::W));
}

TEST_F(PlayerInputTest, ActionSetContentIsCheckedWhenItLoads) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each entry is a single faulty action together with a piece of the message that must explain
  // it.
  const Case cases[] = {
      {R"({"name": "Jump", "bindings": ["<Keyboard>/nokey"]})", "no key named \"nokey\""},
      {R"({"name": "Jump", "bindings": ["space"]})", "<Device>/control"},
      {R"({"name": "Jump", "bindings": ["<Mouse>/wheel"]})", "the mouse has"},
      {R"({"name": "Jump", "bindings": [{"path": "<Keyboard>/space", "up": "<Keyboard>/w"}]})",
       "unknown binding key 'up'"},
      {R"({"name": "Jump", "bindings": [{"composite": "3D"}]})", "\"1D\" or \"2D\""},
      {R"({"name": "Jump", "kind": "Trigger"})", "Trigger"},
      {R"({"bindings": []})", "needs a \"name\""},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Every case gets a file of its own, Bad0.json, Bad1.json and so on, so the file name in the
    // error shows which case it belongs to.
    const std::string name = "Bad" + std::to_string(i++);
    dir.Write("assets/" + name + ".json",
              std::string(R"({"type": "InputActionSet", "actions": [)") + c.json + "]}");
    try {
      // The file was written after the scene loaded, so it is read and checked during this lookup.
      engine::ContentLibrary::Of(e)->FindAsset(name);
      ADD_FAILURE() << c.json << " loaded";
    } catch (const engine::ContentError& err) {
      EXPECT_THAT(err.what(), HasSubstr(c.reason)) << c.json;
      EXPECT_THAT(err.what(), HasSubstr(name + ".json")) << c.json;
    }
  }
}

}  // namespace

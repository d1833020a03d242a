// Several fingers at once: each touch is its own pointer, owned by the control it went
// down on until it lifts. Also the fire button over the fire stick, the mouse as one
// finger, the script's held fingers, the layout's visibility and the input capture.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/controls_fixture.h"
#include "controls/player_move.h"
#include "controls/touch_button.h"
#include "platform/input/player_input.h"

namespace {

using engine::Vec2;
using input::TouchPhase;
using testing_support::StickZone;

constexpr Vec2 kMoveBase{160, 160};  // pixels
constexpr Vec2 kLookBase{800, 160};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A fire stick in the lower right over the look zone (base centre at pixels 1100, 200)
// with a fire button over all of it that resets the stick when it is released.
const std::string kFireStick =
    ", " +
    StickZone(
        "Fire", "FireStick",
        R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [150, 150])",
        "<Touch>/fireStick", "", R"(, {"name": "FireButton", "components": [
        {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 0, 0, 0.2]},
        {"type": "TouchButton", "controlPath": "<Touch>/fire",
         "onReleased": [{"call": "Canvas/Fire:FireStick", "method": "OnFireBtnUp"}]}]})");

class TouchInputTest : public testing_support::ControlsFixture {
 protected:
  void LoadWithFireStick(const std::string& moreObjects = "") {
    // The fire stick goes inside the canvas: after the look zone, so it is on top.
    e.log().SetCapture(true);
    Load(
        R"([{"name": "Canvas", "components": [{"type": "Canvas"},
              {"type": "CanvasScaler", "scaleFactor": 2}], "children": [)" +
            StickZone("Move", "EnhancedOnScreenStick", testing_support::kLeftHalf, "<Touch>/move") +
            ", " +
            StickZone("Look", "EnhancedOnScreenStick", testing_support::kRightHalf,
                      "<Touch>/look") +
            kFireStick + "]}" + moreObjects + "]",
        [](engine::TypeRegistry& r) { controls::RegisterControlTypes(r); });
    e.RunFrames(1);
  }
  void WriteActions() {
    dir.Write("assets/TestControls.json", R"({"type": "InputActionSet", "actions": [
      {"name": "Move", "kind": "Vector2", "bindings": ["<Touch>/move"]},
      {"name": "Look", "kind": "Vector2", "bindings": ["<Mouse>/delta", "<Touch>/look"]},
      {"name": "Fire", "kind": "Button", "bindings": ["<Mouse>/leftButton", "<Touch>/fire"]},
      {"name": "Sprint", "kind": "Button", "bindings": ["<Touch>/run"]},
      {"name": "Crouch", "kind": "Button", "bindings": ["<Touch>/crouch"]},
      {"name": "Aim", "kind": "Button", "bindings": ["<Touch>/aim"]},
      {"name": "Jump", "kind": "Button", "bindings": ["<Touch>/jump"]}]})");
  }
  input::InputAction& Action(const char* name) {
    return *Get<input::PlayerInput>("Player")->FindAction(name);
  }
};

TEST_F(TouchInputTest, TwoFingersOnTwoSticksEachSeeOnlyTheirOwn) {
  LoadWithFireStick();
  Finger(0, TouchPhase::Began, kMoveBase);
  Finger(1, TouchPhase::Began, kLookBase);
  // Both move in the same frame.
  in().OnTouch(0, TouchPhase::Moved, kMoveBase + Vec2(50, 0));
  in().OnTouch(1, TouchPhase::Moved, kLookBase + Vec2(0, 100));
  e.RunFrames(1);
  ExpectNear(Control("<Touch>/move"), {0.5f, 0}, "move stick");
  ExpectNear(Control("<Touch>/look"), {0, 1}, "look stick");
  EXPECT_EQ(Stick("Move").pointerId(), 0);
  EXPECT_EQ(Stick("Look").pointerId(), 1);

  // The left thumb slides off its stick, over the look zone: still the move stick's.
  Finger(0, TouchPhase::Moved, {900, 160});
  ExpectNear(Control("<Touch>/move"), {1, 0}, "move stick, finger off it");
  ExpectNear(Control("<Touch>/look"), {0, 1}, "look stick untouched");

  // A third finger on the move zone neither moves nor releases the held stick.
  Finger(2, TouchPhase::Began, {300, 500});
  Finger(2, TouchPhase::Moved, {320, 520});
  Finger(2, TouchPhase::Ended, {320, 520});
  ExpectNear(Control("<Touch>/move"), {1, 0}, "move stick after another finger");
  ExpectNear(Rect("Move/Base").anchoredPosition, {80, 80}, "base");

  Finger(0, TouchPhase::Ended, {900, 160});
  ExpectNear(Control("<Touch>/move"), {0, 0}, "move stick released");
  ExpectNear(Control("<Touch>/look"), {0, 1}, "look stick still held");
  Finger(1, TouchPhase::Ended, kLookBase);
  ExpectNear(Control("<Touch>/look"), {0, 0}, "look stick released");
}

TEST_F(TouchInputTest, TheFireButtonFiresWhileItsDragsAimTheFireStick) {
  LoadWithFireStick();
  const Vec2 fireBase{1100, 200};
  Finger(3, TouchPhase::Began, fireBase);
  EXPECT_EQ(Control("<Touch>/fire").x, 1);
  Finger(3, TouchPhase::Moved, fireBase + Vec2(-50, 0));
  ExpectNear(Control("<Touch>/fireStick"), {-0.5f, 0}, "fire stick");
  ExpectNear(Control("<Touch>/look"), {0, 0}, "the look zone below gets nothing");
  EXPECT_EQ(Control("<Touch>/fire").x, 1);

  // Meanwhile the move stick works with the other thumb.
  Finger(0, TouchPhase::Began, kMoveBase);
  Finger(0, TouchPhase::Moved, kMoveBase + Vec2(0, 100));
  ExpectNear(Control("<Touch>/move"), {0, 1}, "move stick");

  e.log().ClearCaptured();
  Finger(3, TouchPhase::Ended, fireBase + Vec2(-50, 0));
  EXPECT_EQ(Control("<Touch>/fire").x, 0);
  ExpectNear(Control("<Touch>/fireStick"), {0, 0}, "fire stick reset by the release");
  ExpectNear(Rect("Fire/Base/Knob").anchoredPosition, {0, 0}, "fire knob");
  EXPECT_TRUE(e.log().Contains("抬起按钮"));
  ExpectNear(Control("<Touch>/move"), {0, 1}, "move stick unaffected");

  // Two fingers on the button: it is released when the last one lifts.
  Finger(5, TouchPhase::Began, fireBase);
  Finger(6, TouchPhase::Began, fireBase + Vec2(20, 20));
  Finger(5, TouchPhase::Ended, fireBase);
  EXPECT_EQ(Control("<Touch>/fire").x, 1);
  Finger(6, TouchPhase::Ended, fireBase);
  EXPECT_EQ(Control("<Touch>/fire").x, 0);
}

TEST_F(TouchInputTest, TheMouseDrivesTheLayoutAsOneFingerWithoutFiringOrLooking) {
  WriteActions();
  LoadWithFireStick(
      R"(, {"name": "Player", "components": [{"type": "PlayerInput", "actions": "TestControls"}]})");
  in().OnMouseMove(kMoveBase, {0, 0});
  in().OnMouseButton(input::MouseButton::Left, true);
  e.RunFrames(1);
  in().OnMouseMove(kMoveBase + Vec2(50, 0), {50, 0});
  e.RunFrames(1);
  ExpectNear(Action("Move").value().AsVector2(), {0.5f, 0}, "move");
  EXPECT_FALSE(Action("Fire").isPressed());
  ExpectNear(Action("Look").value().AsVector2(), {0, 0}, "look");
  in().OnMouseButton(input::MouseButton::Left, false);
  e.RunFrames(1);
  ExpectNear(Action("Move").value().AsVector2(), {0, 0}, "move after the release");

  // Where no control is, the mouse is the mouse again.
  Object("Canvas").SetActive(false);
  in().OnMouseButton(input::MouseButton::Left, true);
  in().OnMouseMove(kMoveBase, {-50, 0});
  e.RunFrames(1);
  EXPECT_TRUE(Action("Fire").isPressed());
  ExpectNear(Action("Look").value().AsVector2(), {-50, 0}, "mouse look");
}

TEST_F(TouchInputTest, ScriptedFingersAreHeldUntilTheyLift) {
  LoadWithFireStick();
  Run(R"({"touch": [160, 160], "finger": 0, "phase": "down"})");
  Run(R"({"touch": [800, 160], "finger": 1, "phase": "down"})");
  e.RunFrames(1);
  Run(R"({"touch": [210, 160], "finger": 0, "phase": "move"})");
  Run(R"({"touch": [800, 110], "finger": 1, "phase": "move"})");
  e.RunFrames(3);
  ExpectNear(Control("<Touch>/move"), {0.5f, 0}, "move stick held");
  ExpectNear(Control("<Touch>/look"), {0, -0.5f}, "look stick held");
  Run(R"({"touch": [210, 160], "finger": 0, "phase": "up"})");
  e.RunFrames(1);
  ExpectNear(Control("<Touch>/move"), {0, 0}, "move stick lifted");
  ExpectNear(Control("<Touch>/look"), {0, -0.5f}, "look stick still held");

  const char* bad[] = {
      R"({"touch": [1, 1], "finger": 0, "phase": "move"})",   // not down
      R"({"touch": [1, 1], "finger": 1, "phase": "down"})",   // already down
      R"({"touch": [1, 1], "finger": 2, "phase": "press"})",  // no such phase
      R"({"touch": [1, 1], "finger": -1, "phase": "down"})",  // not a finger id
      R"({"touch": [1, 1], "finger": 2})",                    // no phase
      R"({"touch": [1, 1], "phase": "down"})",                // no finger
      R"({"touch": [1], "finger": 2, "phase": "down"})",      // not a point
  };
  for (const char* line : bad) EXPECT_THROW(Run(line), engine::ScriptError) << line;
}

TEST_F(TouchInputTest, TheLayoutShowsAtTheFirstTouchOrWhenAskedFor) {
  LoadWithFireStick(
      R"(, {"name": "Touch", "components": [{"type": "TouchLayout", "controls": "Canvas"}]})");
  EXPECT_FALSE(Object("Canvas").activeSelf());
  in().OnKey(input::Key::W, true);
  in().OnMouseButton(input::MouseButton::Left, true);
  e.RunFrames(2);
  EXPECT_FALSE(Object("Canvas").activeSelf());  // keys and the mouse do not show it
  in().Tap({10, 10});
  e.RunFrames(2);
  EXPECT_TRUE(Object("Canvas").activeSelf());
  in().OnTouch(7, TouchPhase::Began, kMoveBase);  // and from now on it works
  in().OnTouch(7, TouchPhase::Moved, kMoveBase + Vec2(0, 50));
  e.RunFrames(1);
  ExpectNear(Control("<Touch>/move"), {0, 0.5f}, "move stick");
}

TEST_F(TouchInputTest, PlayerMoveKeepsTheActionsAndLogsItsTarget) {
  WriteActions();
  LoadWithFireStick(R"(, {"name": "Player", "position": [1, 2, 3], "components": [
      {"type": "PlayerInput", "actions": "TestControls"}, {"type": "PlayerMove", "target": "Player"}]},
    {"name": "Blind", "components": [{"type": "PlayerMove", "playerInput": "Player"}]})");
  auto* capture = Get<controls::PlayerMove>("Player");
  Finger(0, TouchPhase::Began, kMoveBase);
  Finger(0, TouchPhase::Moved, kMoveBase + Vec2(-30, 40));
  ExpectNear(capture->moveInput, {-0.3f, 0.4f}, "move");
  for (const char* control : {"<Touch>/run", "<Touch>/crouch", "<Touch>/aim", "<Touch>/jump"})
    in().WriteControl(control, {1, 0});
  e.RunFrames(1);
  EXPECT_TRUE(capture->isRunning && capture->isCrouch && capture->isAiming && capture->isJumping);
  in().WriteControl("<Touch>/crouch", {0.3f, 0});  // below the press point
  e.RunFrames(1);
  EXPECT_FALSE(capture->isCrouch);
  EXPECT_TRUE(Get<controls::PlayerMove>("Blind")->isRunning);  // wired to the other object's input

  e.log().ClearCaptured();
  e.RunFrames(2);
  // One line a frame, from the component with a target only.
  EXPECT_THAT(e.log().captured(),
              ::testing::ElementsAre("(1.00, 2.00, 3.00)", "(1.00, 2.00, 3.00)"));
}

}  // namespace

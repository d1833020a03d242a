// Pointer routing: the topmost raycast target in canvas sorting order takes the press,
// events bubble to the nearest handler, hidden and disabled things receive nothing,
// clicks need the release over the same element, drags follow the element that took
// the press.

#include "platform/ui/pointer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "ui/ui_fixture.h"

namespace {

using ::testing::ElementsAre;

// Logs every pointer event it gets as "<object> <event>".
class PointerProbe final : public engine::Component,
                           public ui::PointerDownHandler,
                           public ui::PointerUpHandler,
                           public ui::BeginDragHandler,
                           public ui::DragHandler,
                           public ui::EndDragHandler {
 public:
  void OnPointerDown(const ui::PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const ui::PointerEvent& e) override { Note("up", e); }
  void OnBeginDrag(const ui::PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const ui::PointerEvent& e) override { Note("drag", e); }
  void OnEndDrag(const ui::PointerEvent& e) override { Note("end", e); }
  static void Register(engine::TypeRegistry& r) { r.Component<PointerProbe>("PointerProbe"); }

 private:
  void Note(const char* what, const ui::PointerEvent& e) {
    LogLine(object().name() + " " + what + " " + std::to_string(static_cast<int>(e.position.x)) +
            "," + std::to_string(static_cast<int>(e.position.y)));
  }
};

class ClickCounter final : public engine::Component {
 public:
  int clicks = 0;
  void Clicked(const std::string& who) { LogLine("clicked " + who); }
  static void Register(engine::TypeRegistry& r) {
    r.Component<ClickCounter>("ClickCounter").Method("Clicked", &ClickCounter::Clicked);
  }
};

std::string Button(const std::string& name, const std::string& rect,
                   const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "LayoutRect", )" + rect +
         R"(}, {"type": "Image"}, {"type": "Button", "onClick": [{"call": "Log:ClickCounter", "method": "Clicked", "arg": ")" +
         name + R"("}]})" + extra + "]";
}

class PointerTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    e.log().SetCapture(true);
    const std::string full = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
    const std::string middle = R"("sizeDelta": [200, 100])";
    Load(R"([{"name": "Log", "components": [{"type": "ClickCounter"}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [)" +
             Button("BackButton", full) + R"(}]},
      {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
             Button("FrontButton", middle) + R"(, "children": [
          {"name": "Label", "components": [{"type": "LayoutRect", "sizeDelta": [60, 20]}, {"type": "TextLabel", "text": "前"}]}]},
        {"name": "Stick", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "PointerProbe"}],
         "children": [{"name": "Knob", "components": [{"type": "LayoutRect", "sizeDelta": [20, 20]}, {"type": "Image"}]}]}]},
      {"name": "Cover", "active": false, "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
        {"name": "Panel", "components": [{"type": "LayoutRect", )" +
             full + R"(}, {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}])",
         [](engine::TypeRegistry& r) {
           PointerProbe::Register(r);
           ClickCounter::Register(r);
         });
    e.log().ClearCaptured();
  }
  std::vector<std::string> Lines() { return e.log().captured(); }
  void Press(engine::Vec2 p) {
    in().OnMouseMove(p, {0, 0});
    in().OnMouseButton(input::MouseButton::Left, true);
  }
  void MoveTo(engine::Vec2 p) { in().OnMouseMove(p, {0, 0}); }
  void Lift() { in().OnMouseButton(input::MouseButton::Left, false); }
};

TEST_F(PointerTest, TheTopmostCanvasTakesThePointerAndBlocksWhatIsBelow) {
  ClickAt({640, 360});  // both buttons are here; the front canvas sorts higher
  ClickAt({20, 700});   // only the back button
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton", "clicked BackButton"));

  e.log().ClearCaptured();
  Get<ui::Canvas>("Back")->sortingOrder = 20;
  ClickAt({640, 360});
  EXPECT_THAT(Lines(), ElementsAre("clicked BackButton"));

  // A shown cover with a plain image catches the pointer and has no handler.
  e.log().ClearCaptured();
  Get<ui::Canvas>("Back")->sortingOrder = 0;
  Object("Cover").SetActive(true);
  ClickAt({640, 360});
  EXPECT_TRUE(Lines().empty());
  // Its image no longer a raycast target, the pointer passes through.
  Get<ui::Image>("Cover/Panel")->raycastTarget = false;
  ClickAt({640, 360});
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton"));
}

TEST_F(PointerTest, ALabelPassesItsClickToTheButtonAboveIt) {
  ASSERT_EQ(uiSystem().Raycast({640, 360}), Get<ui::Graphic>("Front/FrontButton/Label"));
  ClickAt({640, 360});
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton"));
}

TEST_F(PointerTest, HiddenAndInactiveElementsReceiveNothing) {
  Object("Front/FrontButton").SetActive(false);
  ClickAt({640, 360});  // the hidden button is not hit: the one below is
  EXPECT_THAT(Lines(), ElementsAre("clicked BackButton"));
  Object("Front/FrontButton").SetActive(true);

  // Hidden between press and release: no click, and nothing falls through.
  e.log().ClearCaptured();
  Press({640, 360});
  e.RunFrames(1);
  Object("Front/FrontButton").SetActive(false);
  Lift();
  e.RunFrames(1);
  EXPECT_TRUE(Lines().empty());
  Object("Front/FrontButton").SetActive(true);

  // A button that is not interactable does nothing and still blocks the one below.
  Get<ui::Button>("Front/FrontButton")->interactable = false;
  ClickAt({640, 360});
  EXPECT_TRUE(Lines().empty());
  // A disabled button component is no handler at all: the click bubbles past it.
  Get<ui::Button>("Front/FrontButton")->interactable = true;
  Get<ui::Button>("Front/FrontButton")->SetEnabled(false);
  ClickAt({640, 360});
  EXPECT_TRUE(Lines().empty());  // the image is still hit; no handler above it
}

TEST_F(PointerTest, AClickNeedsTheReleaseOverTheSameElement) {
  auto* button = Get<ui::Button>("Front/FrontButton");
  Press({640, 360});
  e.RunFrames(1);
  EXPECT_TRUE(button->pressed());
  MoveTo({20, 20});
  Lift();
  e.RunFrames(1);
  EXPECT_FALSE(button->pressed());  // the release reached it
  EXPECT_TRUE(Lines().empty());     // but no click, on either button
}

TEST_F(PointerTest, DragsFollowTheElementThatTookThePress) {
  Press({50, 50});  // on the stick's knob: the stick handles it
  e.RunFrames(1);
  MoveTo({60, 50});
  e.RunFrames(1);
  MoveTo({400, 300});  // far outside the stick, over the back button
  e.RunFrames(1);
  Lift();
  e.RunFrames(1);
  MoveTo({410, 300});  // after the release: nothing
  e.RunFrames(1);
  EXPECT_THAT(Lines(), ElementsAre("Stick down 50,50", "Stick begin 60,50", "Stick drag 60,50",
                                   "Stick drag 400,300", "Stick up 400,300", "Stick end 400,300"));
}

TEST_F(PointerTest, TouchesAndScriptedPointersRouteLikeTheMouse) {
  in().Tap({640, 360});
  e.RunFrames(1);
  EXPECT_TRUE(Lines().empty());  // the finger is still down in its first frame
  e.RunFrames(1);
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton"));

  // The back button's centre is covered by the front one: the click lands on the top.
  e.log().ClearCaptured();
  Run(R"({"click": "Back/BackButton"})");
  e.RunFrames(1);
  EXPECT_TRUE(Lines().empty());  // held down for one frame, like a finger
  e.RunFrames(1);
  Run(R"({"drag": "Front/Stick", "to": [300, 200]})");
  e.RunFrames(1);
  Run(R"({"release": true})");
  e.RunFrames(1);
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton", "Stick down 50,50", "Stick begin 300,200",
                                   "Stick drag 300,200", "Stick up 300,200", "Stick end 300,200"));

  EXPECT_THROW(Run(R"({"click": "Cover/Panel"})"), engine::ScriptError);  // hidden
  EXPECT_THROW(Run(R"({"click": "Nowhere"})"), engine::ScriptError);
}

TEST_F(PointerTest, ALockedCursorKeepsTheMouseAwayFromTheInterface) {
  uiSystem().SetCursorLockState(ui::CursorLockMode::Locked);
  ClickAt({640, 360});
  EXPECT_TRUE(Lines().empty());
  in().Tap({640, 360});
  e.RunFrames(2);
  EXPECT_THAT(Lines(), ElementsAre("clicked FrontButton"));
}

}  // namespace

// Toggles and sliders: their values, the events and bindings a change raises, what the
// pointer does to them, and the visuals they lay out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "ui/ui_fixture.h"

namespace {

using ::testing::ElementsAre;

class Listener final : public engine::Component {
 public:
  void Changed(const std::string& what) { LogLine("changed " + what); }
  static void Register(engine::TypeRegistry& r) {
    r.Component<Listener>("Listener").Method("Changed", &Listener::Changed);
  }
};

class ControlsTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    e.log().SetCapture(true);
    Load(R"([{"name": "Log", "components": [{"type": "Listener"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Toggle", "components": [{"type": "LayoutRect", "anchoredPosition": [0, 200], "sizeDelta": [40, 40]},
            {"type": "Image"}, {"type": "Toggle", "isOn": true, "graphic": "Canvas/Toggle/Check",
             "onValueChanged": [{"call": "Log:Listener", "method": "Changed", "arg": "toggle"}]}],
         "children": [{"name": "Check", "components": [{"type": "LayoutRect"}, {"type": "Image"}]}]},
        {"name": "Slider", "components": [{"type": "LayoutRect", "sizeDelta": [400, 20]}, {"type": "Image"},
            {"type": "Slider", "maxValue": 10, "value": 6, "fillRect": "Canvas/Slider/Fill", "handleRect": "Canvas/Slider/Handle",
             "onValueChanged": [{"call": "Log:Listener", "method": "Changed", "arg": "slider"}]}],
         "children": [
           {"name": "Fill", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "raycastTarget": false}]},
           {"name": "Handle", "components": [{"type": "LayoutRect", "sizeDelta": [10, 30]}, {"type": "Image", "raycastTarget": false}]}]}]}])",
         [](engine::TypeRegistry& r) { Listener::Register(r); });
    toggle = Get<ui::Toggle>("Canvas/Toggle");
    slider = Get<ui::Slider>("Canvas/Slider");
    toggle->valueChanged.Add([this](bool on) { events.push_back(on ? "on" : "off"); });
    slider->valueChanged.Add([this](float v) { events.push_back(std::to_string(v).substr(0, 4)); });
    e.log().ClearCaptured();
  }
  ui::Toggle* toggle = nullptr;
  ui::Slider* slider = nullptr;
  std::vector<std::string> events;
};

TEST_F(ControlsTest, AToggleFlipsOnClickAndTellsItsListeners) {
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(Get<ui::Image>("Canvas/Toggle/Check")->enabled());
  ClickAt({640, 560});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(Get<ui::Image>("Canvas/Toggle/Check")->enabled());  // the check mark hides
  ClickAt({640, 560});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_THAT(events, ElementsAre("off", "on"));  // off reports like on
  EXPECT_THAT(e.log().captured(), ElementsAre("changed toggle", "changed toggle"));

  // Setting the same state or setting without notice raises nothing.
  toggle->SetIsOn(true);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  toggle->interactable = false;
  ClickAt({640, 560});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlsTest, ASliderClampsRoundsAndReportsChanges) {
  EXPECT_FLOAT_EQ(slider->value(), 6);
  slider->SetValue(7.6f);
  EXPECT_FLOAT_EQ(slider->value(), 7.6f);  // no rounding unless asked for
  slider->SetValue(14);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  slider->SetValue(10);  // unchanged: silent
  slider->SetValue(-3);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  slider->SetWholeNumbers(true);
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  slider->SetMaxValue(2);  // the value follows the new range
  EXPECT_FLOAT_EQ(slider->value(), 2);
  slider->SetValueWithoutNotify(1);
  EXPECT_THAT(events, ElementsAre("7.60", "10.0", "0.00", "3.00", "2.00"));
  EXPECT_EQ(e.log().captured().size(), 5u);
}

TEST_F(ControlsTest, PressingAndDraggingMovesASliderAndItsVisuals) {
  // The slider spans x 440..840: a press a quarter along sets a quarter of the range.
  in().OnMouseMove({540, 360}, {0, 0});
  in().OnMouseButton(input::MouseButton::Left, true);
  e.RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  EXPECT_FLOAT_EQ(Get<ui::LayoutRect>("Canvas/Slider/Fill")->anchorMax.x, 0.25f);
  EXPECT_NEAR(Get<ui::LayoutRect>("Canvas/Slider/Handle")->pivotScreenPoint().x, 540, 1e-3f);
  in().OnMouseMove({2000, 100}, {0, 0});  // far past the end, off the slider
  e.RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  in().OnMouseButton(input::MouseButton::Left, false);
  e.RunFrames(1);

  // Reversed, the fill grows from the right edge.
  slider->direction = ui::SliderDirection::RightToLeft;
  slider->SetValue(2);
  EXPECT_FLOAT_EQ(Get<ui::LayoutRect>("Canvas/Slider/Fill")->anchorMin.x, 0.8f);
  EXPECT_FLOAT_EQ(Get<ui::LayoutRect>("Canvas/Slider/Fill")->anchorMax.x, 1);

  // Not interactable: pointers leave it alone.
  slider->interactable = false;
  ClickAt({540, 360});
  EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(ControlsTest, TheDrawListOrdersAndTintsWhatTheRendererDraws) {
  auto* check = Get<ui::Image>("Canvas/Toggle/Check");
  std::vector<ui::DrawItem> items = uiSystem().CollectDrawList();
  std::vector<std::string> names;
  for (const ui::DrawItem& i : items) names.push_back(i.graphic->object().name());
  EXPECT_THAT(names, ElementsAre("Toggle", "Check", "Slider", "Fill", "Handle"));
  // A control that is not interactable draws its graphic with the disabled tint.
  toggle->interactable = false;
  items = uiSystem().CollectDrawList();
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].color.a, 1);  // the check mark is not the toggle's target
  check->SetEnabled(false);
  EXPECT_EQ(uiSystem().CollectDrawList().size(), 4u);
}

}  // namespace

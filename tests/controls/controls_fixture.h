#pragma once
// A canvas at scale factor 2 on a 1280 x 720 screen (640 x 360 canvas units) with the
// phone's two stick zones: the left half drives "<Touch>/move", the right half
// "<Touch>/look". Each stick's base sits 80 units from its zone's lower-left corner
// (pixels 160, 160 on the left), its movement range is 50 units (100 pixels).

#include <string>

#include "controls/controls_module.h"
#include "controls/enhanced_on_screen_stick.h"
#include "ui/ui_fixture.h"

namespace testing_support {

inline std::string StickZone(const std::string& name, const std::string& type,
                             const std::string& rect, const std::string& control,
                             const std::string& extraFields = "",
                             const std::string& extraChildren = "") {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "LayoutRect", )" +
         rect + R"(},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": ")" +
         type + R"(", "internalControlPath": ")" + control + R"(", "movementRange": 50,
       "background": "Canvas/)" +
         name + R"(/Base", "handle": "Canvas/)" + name + R"(/Base/Knob")" + extraFields + R"(}],
    "children": [
      {"name": "Base", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [80, 80], "sizeDelta": [100, 100]}, {"type": "Image", "raycastTarget": false}],
       "children": [{"name": "Knob", "components": [{"type": "LayoutRect", "sizeDelta": [40, 40]},
          {"type": "Image", "raycastTarget": false}]}]})" +
         extraChildren + "]}";
}

// The zones' layout rectangles.
inline const std::string kLeftHalf =
    R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0])";
inline const std::string kRightHalf =
    R"("anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";

class ControlsFixture : public UiFixture {
 protected:
  // `moveFields` adds fields to the move stick ("stickType", "deadZone"...).
  void LoadSticks(const std::string& moveFields = "", const std::string& moreObjects = "") {
    e.log().SetCapture(true);
    Load(R"([{"name": "Canvas", "components": [{"type": "Canvas"},
              {"type": "CanvasScaler", "scaleFactor": 2}], "children": [)" +
             StickZone("Move", "EnhancedOnScreenStick", kLeftHalf, "<Touch>/move", moveFields) +
             ", " + StickZone("Look", "EnhancedOnScreenStick", kRightHalf, "<Touch>/look") + "]}" +
             moreObjects + "]",
         [](engine::TypeRegistry& r) { controls::RegisterControlTypes(r); });
    e.RunFrames(1);
  }

  controls::EnhancedOnScreenStick& Stick(const std::string& name) {
    return *Get<controls::EnhancedOnScreenStick>("Canvas/" + name);
  }
  ui::LayoutRect& Rect(const std::string& path) { return *Get<ui::LayoutRect>("Canvas/" + path); }

  // One finger's step, applied by the next frame.
  void Finger(int id, input::TouchPhase phase, engine::Vec2 at) {
    in().OnTouch(id, phase, at);
    e.RunFrames(1);
  }
  engine::Vec2 Control(const std::string& path) { return in().ReadControl(path); }
};

}  // namespace testing_support

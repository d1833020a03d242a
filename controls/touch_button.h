#pragma once
// An on-screen button for fingers: while held it writes 1 to its virtual control (if it
// names one) and it runs content bindings when it is pressed and when it is released.
// Several fingers may hold it; it counts as released when the last one lifts, and only
// the fingers that went down on it count. It takes no drags, so a drag that starts on a
// button laid over a stick moves the stick (the fire button over the fire stick).
//
//   {"type": "TouchButton", "controlPath": "<Touch>/fire",
//    "onReleased": [{"call": "MatchCanvas/TouchControls/Layout/FireStick:FireStick",
//                    "method": "OnFireBtnUp"}]}

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/input/on_screen_control.h"
#include "platform/ui/pointer.h"

namespace controls {

class TouchButton final : public input::OnScreenControl,
                          public ui::PointerDownHandler,
                          public ui::PointerUpHandler {
 public:
  std::string controlPath;
  std::vector<engine::Binding> onPressed;
  std::vector<engine::Binding> onReleased;

  std::string controlPathInternal() const override { return controlPath; }
  bool pressed() const { return !fingers_.empty(); }

  void OnPointerDown(const ui::PointerEvent& event) override;
  void OnPointerUp(const ui::PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnDisabled() override;

 private:
  std::vector<int> fingers_;
};

}  // namespace controls

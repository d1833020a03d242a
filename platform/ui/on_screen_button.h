#pragma once
// An on-screen button for the input system: while a pointer holds it down it writes 1
// to its virtual control, and 0 when released, so an action bound to that control
// (say "<Gamepad>/buttonSouth") sees a press.

#include <string>

#include "platform/input/on_screen_control.h"
#include "platform/ui/pointer.h"

namespace ui {

class OnScreenButton final : public input::OnScreenControl,
                             public PointerDownHandler,
                             public PointerUpHandler {
 public:
  std::string controlPath;

  std::string controlPathInternal() const override { return controlPath; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace ui

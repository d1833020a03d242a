/*
 * Passes a pointer's down and up on to the virtual control as 1 and then the control's default
 * value.
 */
#include "platform/ui/on_screen_button.h"

#include "platform/core/codec.h"

namespace ui {

void OnScreenButton::OnPointerDown(const PointerEvent&) {
  SendValueToControl(1.0f);
}
void OnScreenButton::OnPointerUp(const PointerEvent&) {
  SendDefaultValueToControl();
}

void OnScreenButton::Register(engine::TypeRegistry& registry) {
  registry.Component<OnScreenButton>("OnScreenButton")
      .Field("controlPath", &OnScreenButton::controlPath);
}

}  // namespace ui

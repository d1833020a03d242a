/*
 * Forwards an on-screen control's value to its virtual control; an empty path or an absent input
 * system drops it.
 */
#include "platform/input/on_screen_control.h"

#include "platform/input/input_system.h"

namespace input {

void OnScreenControl::SendValueToControl(engine::Vec2 value) {
  const std::string path = controlPathInternal();
  if (path.empty()) return;
  if (InputSystem* s = InputSystem::Of(engine())) s->WriteControl(path, value);
}

void OnScreenControl::OnDisabled() {
  SendDefaultValueToControl();
}

}  // namespace input

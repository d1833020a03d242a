/*
 * Tracks the fingers holding the button and acts only when the list goes from empty to one or from
 * one to empty. The control value is sent before the bindings run, in both directions.
 */
#include "controls/touch_button.h"

#include <algorithm>

#include "platform/core/codec.h"

namespace controls {

void TouchButton::OnPointerDown(const ui::PointerEvent& event) {
  if (std::find(fingers_.begin(), fingers_.end(), event.pointerId) != fingers_.end()) return;
  fingers_.push_back(event.pointerId);
  if (fingers_.size() > 1) return;
  SendValueToControl(1.0f);
  engine::InvokeAll(onPressed);
}

void TouchButton::OnPointerUp(const ui::PointerEvent& event) {
  auto it = std::find(fingers_.begin(), fingers_.end(), event.pointerId);
  // Also covers a finger that lifts after OnDisabled has emptied the list, so onReleased does not
  // run twice.
  if (it == fingers_.end()) return;
  fingers_.erase(it);
  if (!fingers_.empty()) return;
  SendDefaultValueToControl();
  engine::InvokeAll(onReleased);
}

void TouchButton::OnDisabled() {
  // Hidden while held, it hears no release: let go now, so nothing stays pressed.
  const bool wasPressed = pressed();
  // The held state is read first because pressed() looks at this list.
  fingers_.clear();
  SendDefaultValueToControl();
  if (wasPressed) engine::InvokeAll(onReleased);
}

void TouchButton::Register(engine::TypeRegistry& registry) {
  registry.Component<TouchButton>("TouchButton")
      .Field("controlPath", &TouchButton::controlPath)
      .Field("onPressed", &TouchButton::onPressed)
      .Field("onReleased", &TouchButton::onReleased);
}

}  // namespace controls

#pragma once
// Base of on-screen controls (sticks, buttons drawn on the screen): they write a value
// into a virtual device control, which action bindings read like any other control.
// The derived control names its path; hiding or disabling it writes the default value,
// so a control that goes away never leaves an action held.

#include <string>

#include "platform/core/engine.h"

namespace input {

class OnScreenControl : public engine::Component {
 public:
  // The virtual control this control drives, e.g. "<Gamepad>/leftStick".
  virtual std::string controlPathInternal() const = 0;

  void SendValueToControl(engine::Vec2 value);
  void SendValueToControl(float value) { SendValueToControl(engine::Vec2(value, 0)); }
  // The resting value: zero.
  void SendDefaultValueToControl() { SendValueToControl(engine::Vec2(0)); }

 protected:
  void OnDisabled() override;
};

}  // namespace input

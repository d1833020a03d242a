#pragma once
// Demo receivers of input and user-interface events: they write what reaches them to
// the log, so a player (or a script) can see keys, mouse and on-screen controls arrive.

#include "platform/core/engine.h"
#include "platform/input/input_value.h"

namespace app {

// Logs "input: <Action> <value>" for the demo action set's actions.
class DemoInputLogger final : public engine::Component {
 public:
  void OnMove(const input::InputValue& v);
  void OnLook(const input::InputValue& v);
  void OnFire(const input::InputValue& v);
  void OnJump();
  void Clicked(const std::string& what);
  static void Register(engine::TypeRegistry& r);
};

}  // namespace app

#pragma once
// The player-input component: runs the actions of an action set and delivers one
// message per action event to the handler named "On" + action name on the components
// of its scene object, and to code subscribed to an action's callbacks.
//
// Handlers are registered methods, like every other call by name: a component that
// takes input messages lists them in its Register beside its other methods, so one
// table serves actions, named messages, scheduled calls and control bindings:
//
//   static void Register(engine::TypeRegistry& registry) {
//     registry.Component<FPSMovement>("FPSMovement")
//         .Method("OnMove", &FPSMovement::OnMove)    // void OnMove(const InputValue&)
//         .Method("OnJump", &FPSMovement::OnJump);   // void OnJump()
//   }
//
// A handler taking an InputValue hears every event of its action (pressed and
// released, every change of a value). A handler without a parameter is a trigger: it
// runs only when the action becomes pressed (its actuation reaches kPressPoint). A
// method of the same name taking another kind of argument is not an action handler.
//
// Events. Button actions have an event when the pressed state flips. Float and
// Vector2 actions have one whenever the value changes, the last one carrying zero.
// Every enabled component of the object gets the message, in component order.
//
// Disabling the component (or hiding its object) first delivers a release for every
// action still actuated, so no handler is left holding a stale value, then nothing
// more is delivered until it is enabled again; then held controls count as new presses.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/action_set.h"
#include "platform/input/input_value.h"

namespace input {

class InputSystem;
class InputAction;

enum class ActionPhase {
  Started,    // left the resting value (a button: pressed)
  Performed,  // changed while actuated (values only)
  Canceled,   // back to the resting value (a button: released)
};

// What an action callback receives.
struct ActionContext {
  const InputAction& action;
  ActionPhase phase;
  InputValue value;

  engine::Vec2 ReadVector2() const { return value.AsVector2(); }
  float ReadFloat() const { return value.AsFloat(); }
  bool ReadButton() const { return value.isPressed(); }
};

class InputAction {
 public:
  InputAction(const ActionDefinition& definition) : definition_(definition) {}  // NOLINT

  const std::string& name() const { return definition_.name; }
  ValueKind kind() const { return definition_.kind; }
  InputValue value() const { return value_; }
  bool isPressed() const { return value_.isPressed(); }
  // Pressed or released by the evaluation of this frame.
  bool WasPressedThisFrame() const {
    return pressedFrame_ != 0 && pressedFrame_ == evaluatedFrame_;
  }
  bool WasReleasedThisFrame() const {
    return releasedFrame_ != 0 && releasedFrame_ == evaluatedFrame_;
  }

  // Every event of the action, after the messages of the same event.
  engine::Event<const ActionContext&> callbacks;

 private:
  friend class PlayerInput;
  const ActionDefinition& definition_;
  InputValue value_;
  uint64_t evaluatedFrame_ = 0, pressedFrame_ = 0, releasedFrame_ = 0;
};

class PlayerInput final : public engine::Component {
 public:
  InputActionSet* actions = nullptr;  // content: the action set asset by name

  // The action by name, or null; available before the component's first frame so that
  // subscribers may attach in their own created hooks.
  InputAction* FindAction(std::string_view name);
  const std::vector<std::unique_ptr<InputAction>>& actionList();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class InputSystem;
  void BuildActions();
  // Reads every action's bound controls and delivers the events (InputSystem calls it).
  void Evaluate(const InputSystem& system);
  InputValue Read(const InputAction& action, const InputSystem& system) const;
  void Emit(InputAction& action, InputValue value);
  void Deliver(InputAction& action, ActionPhase phase, const InputValue& value, bool becamePressed);

  const InputActionSet* builtFrom_ = nullptr;
  bool built_ = false;
  std::vector<std::unique_ptr<InputAction>> actionList_;
  bool releasing_ = false;  // delivering the releases of OnDisabled
  // Kept from delivery to delivery, so that the action messages of a frame allocate
  // nothing; a delivery made from inside a handler takes its own.
  std::vector<engine::Ref<engine::Component>> deliveryTargets_;
  std::string handlerName_;
  int delivering_ = 0;
};

}  // namespace input

/*
 * Turns device state into action events. For each action, Read takes the strongest of its bindings
 * and any scripted value, Emit compares that with the stored value and works out the phase, and
 * Deliver calls the handlers on the object's components and then the action's callbacks. Disabling
 * sends resting values through the same Emit, so releases follow the same route as ordinary
 * changes. The action list is built lazily from the assigned set and rebuilt when another set is
 * assigned.
 */
#include "platform/input/player_input.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/input/input_system.h"

namespace input {

namespace {

InputValue Resting(ValueKind kind) {
  return {kind, {0, 0}};
}

// Keys and buttons read 0 or 1 in x with y zero, so the composites can work on x alone.
engine::Vec2 ReadPath(const ControlPath& c, const InputSystem& s) {
  using Device = ControlPath::Device;
  switch (c.device) {
    case Device::None:
      return {0, 0};
    // A key or button that went down since the last frame reads pressed for this frame
    // even if it is already up again, so a tap quicker than a frame is still a press
    // (and its release is heard the next frame).
    case Device::Keyboard:
      return {s.GetKey(c.key) || s.GetKeyDown(c.key) ? 1.0f : 0.0f, 0};
    case Device::MouseButton:
      if (s.mouseHeldByUi()) return {0, 0};
      return {s.GetMouseButton(c.button) || s.GetMouseButtonDown(c.button) ? 1.0f : 0.0f, 0};
    case Device::MouseDelta: {
      if (s.mouseHeldByUi()) return {0, 0};
      const engine::Vec2 d = s.mouseDelta();
      // A negative axis gives the whole motion; 0 gives x and others give y, moved into the first
      // component.
      return c.axis < 0 ? d : engine::Vec2(c.axis == 0 ? d.x : d.y, 0);
    }
    case Device::Virtual:
      return s.ReadControl(c.path);
  }
  return {0, 0};
}

engine::Vec2 ReadBinding(const ActionBinding& b, const InputSystem& s, float frameTime) {
  using Form = ActionBinding::Form;
  engine::Vec2 v{0};
  switch (b.form) {
    case Form::Single:
      v = ReadPath(b.path, s);
      break;
    case Form::Composite1D:
      // Opposite controls cancel: both held is 1 - 1 = 0.
      v = {ReadPath(b.positive, s).x - ReadPath(b.negative, s).x, 0};
      break;
    case Form::Composite2D:
      v = {ReadPath(b.right, s).x - ReadPath(b.left, s).x,
           ReadPath(b.up, s).x - ReadPath(b.down, s).x};
      // Diagonals are as long as straight moves.
      if (glm::length(v) > 1) v = glm::normalize(v);
      break;
  }
  // Scaling comes after the length limit, so a scaled result may be longer than 1. With
  // scaleByDeltaTime, a scale of 100 in a 0.02 s frame multiplies by 2.
  return v * (b.scaleByDeltaTime ? b.scale * frameTime : b.scale);
}

// A control's reading as a value of the action's kind: buttons take the actuation,
// floats the first component.
InputValue AsKind(engine::Vec2 raw, ValueKind kind) {
  switch (kind) {
    case ValueKind::Button:
      // Uses the size without the sign, so an axis at -1 actuates a button as much as one at 1.
      return {ValueKind::Button, {raw.y == 0 ? std::abs(raw.x) : glm::length(raw), 0}};
    case ValueKind::Float:
      return InputValue::Float(raw.x);
    case ValueKind::Vector2:
      return InputValue::Vector2(raw);
  }
  return {};
}

}  // namespace

void PlayerInput::Register(engine::TypeRegistry& registry) {
  registry.Component<PlayerInput>("PlayerInput").Field("actions", &PlayerInput::actions);
}

// Only a change of the set pointer triggers a rebuild. Rebuilding destroys the old InputAction
// objects with their subscribers, so pointers from FindAction do not outlive it. Each action
// refers to its definition inside the set, which must therefore stay in place.
void PlayerInput::BuildActions() {
  if (built_ && builtFrom_ == actions) return;
  built_ = true;
  actionList_.clear();
  builtFrom_ = actions;
  if (!actions) return;
  for (const ActionDefinition& d : actions->actions) {
    if (std::any_of(actionList_.begin(), actionList_.end(),
                    [&d](const auto& a) { return a->name() == d.name; })) {
      LogLine("input: action '" + d.name + "' is defined twice in " + actions->assetName() +
              "; the first one counts");
      continue;
    }
    actionList_.push_back(std::make_unique<InputAction>(d));
    actionList_.back()->value_ = Resting(d.kind);
  }
}

InputAction* PlayerInput::FindAction(std::string_view name) {
  BuildActions();
  for (const auto& a : actionList_)
    if (a->name() == name) return a.get();
  return nullptr;
}

const std::vector<std::unique_ptr<InputAction>>& PlayerInput::actionList() {
  BuildActions();
  return actionList_;
}

void PlayerInput::OnEnabled() {
  BuildActions();
  if (InputSystem* s = InputSystem::Of(engine())) s->Register(*this);
}

void PlayerInput::OnDisabled() {
  // A last release for whatever is still actuated, so handlers let go of it.
  releasing_ = true;
  // Actions already at rest produce no event here, as Emit finds no change.
  for (const auto& a : actionList_) Emit(*a, Resting(a->kind()));
  releasing_ = false;
  if (InputSystem* s = InputSystem::Of(engine())) s->Unregister(*this);
}

// Candidates compete by magnitude after conversion to the action's kind: 0.6 from a stick loses to
// 1 from a key. The comparison is strict, so a tie keeps the earlier binding, and a scripted
// value, considered last, must exceed them all.
InputValue PlayerInput::Read(const InputAction& action, const InputSystem& system) const {
  InputValue best = Resting(action.kind());
  float bestMagnitude = 0;
  auto consider = [&](const InputValue& v) {
    if (v.magnitude() > bestMagnitude) {
      best = v;
      bestMagnitude = v.magnitude();
    }
  };
  for (const ActionBinding& b : action.definition_.bindings)
    consider(AsKind(ReadBinding(b, system, time().unscaledDeltaTime), action.kind()));
  if (const InputValue* scripted = system.ScriptedAction(action.name()))
    consider(AsKind(scripted->kind() == ValueKind::Vector2 ? scripted->AsVector2()
                                                           : engine::Vec2(scripted->AsFloat(), 0),
                    action.kind()));
  return best;
}

void PlayerInput::Evaluate(const InputSystem& system) {
  BuildActions();
  for (size_t i = 0; i < actionList_.size(); ++i) {
    if (!isActiveAndEnabled()) return;  // a handler switched us off
    InputAction& a = *actionList_[i];
    Emit(a, Read(a, system));
  }
}

void PlayerInput::Emit(InputAction& action, InputValue value) {
  const uint64_t frame = engine().frameCount();
  // Stamped even when nothing changed; otherwise WasPressedThisFrame would stay true while a
  // button is held.
  action.evaluatedFrame_ = frame;
  const InputValue old = action.value_;
  // Reduces a button to pressed or not, so analog movement that stays on one side of the press
  // point raises no event.
  if (action.kind() == ValueKind::Button) value = InputValue::Button(value.isPressed());
  if (value == old) return;
  // Stored before delivery, so handlers that query the action see the new value, and a release
  // caused by a handler starts from it.
  action.value_ = value;
  const bool becamePressed = !old.isPressed() && value.isPressed();
  if (becamePressed) action.pressedFrame_ = frame;
  if (old.isPressed() && !value.isPressed()) action.releasedFrame_ = frame;
  // A float going 0, 0.3, 0.8, 0 gives Started, Performed, Canceled. Becoming pressed is tracked
  // separately, since the press point may be crossed in a Performed event.
  const ActionPhase phase = old.magnitude() == 0     ? ActionPhase::Started
                            : value.magnitude() == 0 ? ActionPhase::Canceled
                                                     : ActionPhase::Performed;
  Deliver(action, phase, value, becamePressed);
}

void PlayerInput::Deliver(InputAction& action, ActionPhase phase, const InputValue& value,
                          bool becamePressed) {
  auto stillDelivering = [this] { return releasing_ || isActiveAndEnabled(); };
  const std::string handlerName = "On" + action.name();
  // A snapshot of references, since a handler may add or destroy components while the loop runs;
  // Get is checked for null before each use.
  std::vector<engine::Ref<engine::Component>> targets;
  for (const auto& c : object().components()) targets.emplace_back(c.get());
  for (const engine::Ref<engine::Component>& ref : targets) {
    // If a handler disables this component, OnDisabled delivers the releases first; stopping here
    // keeps the older event from arriving after them.
    if (!stillDelivering()) return;
    engine::Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled() || !c->type()) continue;
    const engine::MethodInfo* m = c->type()->FindMethod(handlerName);
    if (!m) continue;
    // A handler without a parameter is a trigger: presses only.
    const bool trigger = m->arg == engine::ArgKind::None;
    if (!trigger && m->arg != engine::ArgKind::Input) continue;
    if (trigger && !becamePressed) continue;
    // One handler's failure is logged and the remaining components still get the message.
    try {
      m->invoke(*c, engine::Value(value));
    } catch (const std::exception& e) {
      LogLine("input handler " + std::string(c->type() ? c->type()->name() : "component") + "." +
              handlerName + " failed: " + e.what());
    }
  }
  if (!stillDelivering()) return;
  const ActionContext context{action, phase, value};
  action.callbacks.Raise(context);
}

}  // namespace input

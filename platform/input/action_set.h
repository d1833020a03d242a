#pragma once
// Action sets in content: named actions with a value kind and the controls bound to
// them. One shared InputActionSet asset serves every player-input component naming it.
//
//   {"type": "InputActionSet", "actions": [
//     {"name": "Move", "kind": "Vector2", "bindings": [
//        {"composite": "2D", "up": "<Keyboard>/w", "down": "<Keyboard>/s",
//         "left": "<Keyboard>/a", "right": "<Keyboard>/d"},
//        "<Gamepad>/leftStick"]},
//     {"name": "Look", "kind": "Vector2", "bindings": [{"path": "<Mouse>/delta", "scale": 0.1}]},
//     {"name": "Fire", "kind": "Button", "bindings": ["<Mouse>/leftButton",
//     "<Gamepad>/rightTrigger"]}]}
//
// docs/CONTENT.md lists every control path.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/codec.h"
#include "platform/input/input_value.h"
#include "platform/input/keys.h"

namespace input {

// One control a binding reads, parsed from its path when the content loads.
struct ControlPath {
  enum class Device { None, Keyboard, MouseButton, MouseDelta, Virtual };
  Device device = Device::None;
  Key key = Key::None;                     // Keyboard
  MouseButton button = MouseButton::Left;  // MouseButton
  int axis = -1;                           // MouseDelta: -1 both, 0 x, 1 y
  std::string path;                        // as written; the key of a virtual control

  // Throws std::invalid_argument with the reason for a malformed path.
  static ControlPath Parse(std::string_view text);
  bool empty() const { return device == Device::None; }
};

struct ActionBinding {
  enum class Form { Single, Composite1D, Composite2D };
  Form form = Form::Single;
  ControlPath path;                   // Single
  ControlPath negative, positive;     // Composite1D
  ControlPath up, down, left, right;  // Composite2D (each may be empty)
  float scale = 1;                    // multiplies what the binding reads
  // Also multiplies by the frame time (unscaled): a held stick then gives an amount per
  // frame that adds up to `scale` per second whatever the frame rate, as a look action
  // (an angle per frame, like a mouse delta) needs.
  bool scaleByDeltaTime = false;
};

struct ActionDefinition {
  std::string name;
  ValueKind kind = ValueKind::Button;
  std::vector<ActionBinding> bindings;
};

class InputActionSet final : public engine::Asset {
 public:
  std::vector<ActionDefinition> actions;

  const ActionDefinition* Find(std::string_view name) const;
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace input

namespace engine {
template <>
struct Codec<input::ActionBinding> {
  static void Load(const Json& j, input::ActionBinding& b, LoadContext& ctx);
  static Json Dump(const input::ActionBinding& b, DumpContext& ctx);
};
template <>
struct Codec<input::ActionDefinition> {
  static void Load(const Json& j, input::ActionDefinition& a, LoadContext& ctx);
  static Json Dump(const input::ActionDefinition& a, DumpContext& ctx);
};
}  // namespace engine

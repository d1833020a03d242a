#pragma once
// Keyboard keys and mouse buttons. Key values are the USB HID keyboard usage ids, the
// same numbers SDL uses for scancodes, so a window loop turns a scancode into a Key
// with KeyFromUsage and needs no table of its own.

#include <optional>
#include <string>
#include <string_view>

namespace input {

enum class Key : int {
  None = 0,
  A = 4,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit1 = 30,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Enter = 40,
  Escape,
  Backspace,
  Tab,
  Space,
  Minus = 45,
  Equals,
  LeftBracket,
  RightBracket,
  Backslash,
  Semicolon = 51,
  Quote,
  Backquote,
  Comma,
  Period,
  Slash,
  CapsLock,
  F1 = 58,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Insert = 73,
  Home,
  PageUp,
  Delete,
  End,
  PageDown,
  Right = 79,
  Left,
  Down,
  Up,
  LeftCtrl = 224,
  LeftShift,
  LeftAlt,
  LeftMeta,
  RightCtrl,
  RightShift,
  RightAlt,
  RightMeta,
};
inline constexpr int kKeyCount = 232;  // one past the largest Key value

// The usage id (SDL scancode) of a phone's back key.
inline constexpr int kBackKeyUsage = 270;
// The key of a USB HID usage id (an SDL scancode); Key::None for keys we do not name.
// The phone's back key is Escape.
Key KeyFromUsage(int usage);
// Names as content and scripts write them: "a".."z", "0".."9", "space", "enter",
// "escape", "tab", "backspace", "leftShift", "up", "f1"... Matching ignores case.
std::optional<Key> KeyFromName(std::string_view name);
std::string KeyName(Key key);

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };
inline constexpr int kMouseButtonCount = 3;
std::optional<MouseButton> MouseButtonFromName(std::string_view name);  // "leftButton"...

}  // namespace input

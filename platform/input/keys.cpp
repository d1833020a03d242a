/*
 * Translates between key codes and the names that content writes. One table, built on first use
 * and then shared, serves both directions: usage ids and names are looked up by walking it, and a
 * Key finds its name the same way. Name lookups try a short alias list before the table, so
 * aliases are accepted as input while KeyName gives the table's spelling. Unknown input yields an
 * empty optional, Key::None or "none" rather than an error.
 */
#include "platform/input/keys.h"

#include <cctype>
#include <utility>
#include <vector>

namespace input {

namespace {

// Every key we name, with its content name.
const std::vector<std::pair<Key, const char*>>& KeyNames() {
  static const std::vector<std::pair<Key, const char*>> names = [] {
    std::vector<std::pair<Key, const char*>> n;
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                           "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                           "s", "t", "u", "v", "w", "x", "y", "z"};
    // Counts on the enumerators running without gaps: Key::A is 4, so i = 25 gives 29, which is
    // Key::Z.
    for (int i = 0; i < 26; ++i)
      n.emplace_back(static_cast<Key>(static_cast<int>(Key::A) + i), kLetters[i]);
    // "0" comes last because Digit0 follows Digit9 in the enum: i = 9 gives 39, Digit0.
    static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i)
      n.emplace_back(static_cast<Key>(static_cast<int>(Key::Digit1) + i), kDigits[i]);
    static const char* const kF[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                     "f7", "f8", "f9", "f10", "f11", "f12"};
    for (int i = 0; i < 12; ++i)
      n.emplace_back(static_cast<Key>(static_cast<int>(Key::F1) + i), kF[i]);
    const std::pair<Key, const char*> rest[] = {
        {Key::Enter, "enter"},
        {Key::Escape, "escape"},
        {Key::Backspace, "backspace"},
        {Key::Tab, "tab"},
        {Key::Space, "space"},
        {Key::Minus, "minus"},
        {Key::Equals, "equals"},
        {Key::LeftBracket, "leftBracket"},
        {Key::RightBracket, "rightBracket"},
        {Key::Backslash, "backslash"},
        {Key::Semicolon, "semicolon"},
        {Key::Quote, "quote"},
        {Key::Backquote, "backquote"},
        {Key::Comma, "comma"},
        {Key::Period, "period"},
        {Key::Slash, "slash"},
        {Key::CapsLock, "capsLock"},
        {Key::Insert, "insert"},
        {Key::Home, "home"},
        {Key::PageUp, "pageUp"},
        {Key::Delete, "delete"},
        {Key::End, "end"},
        {Key::PageDown, "pageDown"},
        {Key::Right, "rightArrow"},
        {Key::Left, "leftArrow"},
        {Key::Down, "downArrow"},
        {Key::Up, "upArrow"},
        {Key::LeftCtrl, "leftCtrl"},
        {Key::LeftShift, "leftShift"},
        {Key::LeftAlt, "leftAlt"},
        {Key::LeftMeta, "leftMeta"},
        {Key::RightCtrl, "rightCtrl"},
        {Key::RightShift, "rightShift"},
        {Key::RightAlt, "rightAlt"},
        {Key::RightMeta, "rightMeta"},
    };
    for (const auto& r : rest) n.push_back(r);
    return n;
  }();
  return names;
}

// The length check also keeps b[i] in range. The casts are needed because std::tolower is
// undefined for negative char values, which non-ASCII bytes can be.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

Key KeyFromUsage(int usage) {
  // The phone's back key (the consumer-page usage "AC Back") means what Escape means on
  // a desktop: leave the current screen.
  if (usage == kBackKeyUsage) return Key::Escape;
  // A plain cast would let through ids in the enum's gaps, such as 50 or 70; the search turns
  // those into Key::None, so a result is below kKeyCount.
  for (const auto& [key, name] : KeyNames())
    if (static_cast<int>(key) == usage) return key;
  return Key::None;
}

std::optional<Key> KeyFromName(std::string_view name) {
  // Arrow keys also go by their short names ("up"), digits also as "digit0".
  static const std::pair<const char*, Key> kAliases[] = {
      {"up", Key::Up},           {"down", Key::Down},     {"left", Key::Left},
      {"right", Key::Right},     {"return", Key::Enter},  {"esc", Key::Escape},
      {"shift", Key::LeftShift}, {"ctrl", Key::LeftCtrl}, {"alt", Key::LeftAlt}};
  for (const auto& [alias, key] : kAliases)
    if (SameIgnoringCase(alias, name)) return key;
  // Reduces "digit7" to "7", the table's spelling; the size test leaves exactly one character.
  if (name.size() == 6 && SameIgnoringCase(name.substr(0, 5), "digit")) name = name.substr(5);
  for (const auto& [key, keyName] : KeyNames())
    if (SameIgnoringCase(keyName, name)) return key;
  return std::nullopt;
}

// Key::Enter gives "enter" even when it was read from "return". The "none" of an unnamed key does
// not read back: KeyFromName has no such entry.
std::string KeyName(Key key) {
  for (const auto& [k, name] : KeyNames())
    if (k == key) return name;
  return "none";
}

std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
  if (SameIgnoringCase(name, "leftButton")) return MouseButton::Left;
  if (SameIgnoringCase(name, "rightButton")) return MouseButton::Right;
  if (SameIgnoringCase(name, "middleButton")) return MouseButton::Middle;
  return std::nullopt;
}

}  // namespace input

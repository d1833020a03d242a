#pragma once
// The one argument a method called by name may take: none, string, int, float, bool or
// an input value (what a player-input component delivers to its action handlers).

#include <string>
#include <variant>

#include "platform/core/input_value.h"

namespace engine {

enum class ArgKind { None, String, Int, Float, Bool, Input };

const char* ArgKindName(ArgKind kind);

class Value {
 public:
  Value() = default;
  Value(std::string s) : v_(std::move(s)) {}    // NOLINT
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT
  Value(int i) : v_(i) {}                       // NOLINT
  Value(float f) : v_(f) {}                     // NOLINT
  Value(bool b) : v_(b) {}                      // NOLINT
  Value(InputValue v) : v_(v) {}                // NOLINT

  ArgKind kind() const { return static_cast<ArgKind>(v_.index()); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  int AsInt() const { return std::get<int>(v_); }
  float AsFloat() const { return std::get<float>(v_); }
  bool AsBool() const { return std::get<bool>(v_); }
  const InputValue& AsInput() const { return std::get<InputValue>(v_); }
  std::string ToString() const;

 private:
  std::variant<std::monostate, std::string, int, float, bool, InputValue> v_;
};

}  // namespace engine

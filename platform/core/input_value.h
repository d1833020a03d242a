#pragma once
// The value an input action carries to its handlers: a button state, a float or a 2D
// vector, with the pressed test every kind answers (actuation at the press point).
// It lives in core because it is one of the kinds of Value a registered method takes:
// input action messages reach their handlers through the same method table as every
// other call by name. platform/input names it input::InputValue.

#include "platform/core/math.h"

namespace engine {

enum class ValueKind { Button, Float, Vector2 };

// Actuation at which a control counts as pressed.
inline constexpr float kPressPoint = 0.5f;

class InputValue {
 public:
  InputValue() = default;
  InputValue(ValueKind kind, Vec2 value) : kind_(kind), value_(value) {}
  static InputValue Button(bool pressed) { return {ValueKind::Button, {pressed ? 1.0f : 0.0f, 0}}; }
  static InputValue Float(float v) { return {ValueKind::Float, {v, 0}}; }
  static InputValue Vector2(Vec2 v) { return {ValueKind::Vector2, v}; }

  ValueKind kind() const { return kind_; }
  // Float and button values as a float; a 2D value gives its length.
  float AsFloat() const;
  // Floats and buttons come as (value, 0).
  Vec2 AsVector2() const { return kind_ == ValueKind::Vector2 ? value_ : Vec2(value_.x, 0); }
  // The actuation (absolute value or length) has reached kPressPoint.
  bool isPressed() const;
  float magnitude() const;

  bool operator==(const InputValue& o) const { return kind_ == o.kind_ && value_ == o.value_; }

 private:
  ValueKind kind_ = ValueKind::Button;
  Vec2 value_{0};
};

}  // namespace engine

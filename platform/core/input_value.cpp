/*
 * Vectors reduce to their length and other kinds to x; only AsFloat keeps the sign, so -0.7 still
 * counts as pressed.
 */
#include "platform/core/input_value.h"

#include <cmath>

namespace engine {

float InputValue::magnitude() const {
  return kind_ == ValueKind::Vector2 ? glm::length(value_) : std::fabs(value_.x);
}

float InputValue::AsFloat() const {
  return kind_ == ValueKind::Vector2 ? glm::length(value_) : value_.x;
}

bool InputValue::isPressed() const {
  return magnitude() >= kPressPoint;
}

}  // namespace engine

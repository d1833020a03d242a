#pragma once
// The input value under the input module's names; it is defined in core (see there).

#include "platform/core/input_value.h"

namespace input {
using engine::InputValue;
using engine::kPressPoint;
using engine::ValueKind;
}  // namespace input

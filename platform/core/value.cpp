/*
 * Turns argument kinds and values into text; the value's kind picks the accessor, so the variant
 * is read only as the type it holds.
 */
#include "platform/core/value.h"

#include <sstream>

namespace engine {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::String:
      return "string";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Input:
      return "input value";
  }
  return "?";
}

std::string Value::ToString() const {
  // kind() is the variant's index, so ArgKind must list its members in the variant's order.
  switch (kind()) {
    case ArgKind::None:
      return "";
    case ArgKind::String:
      return AsString();
    case ArgKind::Int:
      return std::to_string(AsInt());
    case ArgKind::Float: {
      // The stream's default format drops trailing zeros: 0.5f gives "0.5", where std::to_string
      // would give "0.500000".
      std::ostringstream s;
      s << AsFloat();
      return s.str();
    }
    case ArgKind::Bool:
      return AsBool() ? "true" : "false";
    case ArgKind::Input: {
      const Vec2 v = AsInput().AsVector2();
      std::ostringstream s;
      s << v.x << "," << v.y;
      return s.str();
    }
  }
  return "";
}

}  // namespace engine

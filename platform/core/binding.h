#pragma once
// A control binding set in content: what a button press (or another control event)
// does. Either a registered method of a component with its argument, or the engine's
// show / hide of a scene object, so that content can open and close panels.
//
//   {"call": "Menu:StartMenu", "method": "StartGameBtnClick", "arg": "MiGong"}
//   {"show": "Menu/StorePanel"}      {"hide": "Menu/StorePanel"}

#include <string>
#include <vector>

#include "platform/core/codec.h"
#include "platform/core/value.h"

namespace engine {

struct Binding {
  enum class Action { Call, Show, Hide };
  Action action = Action::Call;
  Ref<Component> target;    // Call
  std::string method;       // Call
  Value arg;                // Call
  Ref<SceneObject> object;  // Show, Hide

  // Runs it; a target that no longer exists is logged and skipped.
  void Invoke() const;
};

void InvokeAll(const std::vector<Binding>& bindings);

template <>
struct Codec<Binding> {
  static void Load(const Json& j, Binding& b, LoadContext& ctx);
  static Json Dump(const Binding& b, DumpContext& ctx);
};

}  // namespace engine

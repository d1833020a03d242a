#include "platform/input/input_module.h"

#include <memory>
#include <set>
#include <string>

#include "platform/core/script_commands.h"
#include "platform/input/action_set.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"

namespace input {

namespace {

engine::Vec2 RequirePoint(const engine::Json& v, const char* what) {
  // Scripts give screen pixels, origin bottom-left.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw engine::ScriptError(std::string(what) + " is [X, Y] in screen pixels");
  return {v[0].get<float>(), v[1].get<float>()};
}

const engine::Json& Require(const engine::Json& line, const char* key) {
  if (!line.contains(key))
    throw engine::ScriptError(std::string("the command needs \"") + key + "\"");
  return line.at(key);
}

void AddCommands(engine::ScriptCommands& commands, InputSystem& input) {
  // {"action": NAME, "pressed": BOOL} or {"action": NAME, "value": NUMBER | [X, Y]}.
  // The value holds, like a held control, until the next command for the action;
  // "pressed": false or a zero value lets go of it.
  commands.AddLine("action", {"pressed", "value"}, [&input](const engine::Json& line) {
    const engine::Json& name = Require(line, "action");
    if (!name.is_string()) throw engine::ScriptError("\"action\" names an action");
    const bool pressed = line.contains("pressed");
    if (pressed == line.contains("value"))
      throw engine::ScriptError("an action line has either \"pressed\" or \"value\"");
    InputValue value;
    if (pressed) {
      if (!line.at("pressed").is_boolean())
        throw engine::ScriptError("\"pressed\" is true or false");
      value = InputValue::Button(line.at("pressed").get<bool>());
    } else if (line.at("value").is_number()) {
      value = InputValue::Float(line.at("value").get<float>());
    } else {
      value = InputValue::Vector2(RequirePoint(line.at("value"), "\"value\""));
    }
    input.SetScriptedAction(name.get<std::string>(),
                            value.magnitude() == 0 ? std::nullopt : std::optional(value));
  });
  // {"key": KEY, "down": BOOL}
  commands.AddLine("key", {"down"}, [&input](const engine::Json& line) {
    const engine::Json& name = Require(line, "key");
    const engine::Json& down = Require(line, "down");
    if (!name.is_string()) throw engine::ScriptError("\"key\" names a key");
    const auto key = KeyFromName(name.get<std::string>());
    if (!key) throw engine::ScriptError("no key named '" + name.get<std::string>() + "'");
    if (!down.is_boolean()) throw engine::ScriptError("\"down\" is true or false");
    input.OnKey(*key, down.get<bool>());
  });
  // {"touch": [X, Y]}: a tap, down in one frame and up in the next.
  // {"touch": [X, Y], "finger": ID, "phase": "down" | "move" | "up"}: one finger of
  // several held at once, as a phone reports them; it stays down from "down" to "up".
  auto fingersDown = std::make_shared<std::set<int>>();
  commands.AddLine("touch", {"finger", "phase"}, [&input, fingersDown](const engine::Json& line) {
    const engine::Vec2 at = RequirePoint(line.at("touch"), "\"touch\"");
    if (!line.contains("finger") && !line.contains("phase")) {
      input.Tap(at);
      return;
    }
    const engine::Json& finger = Require(line, "finger");
    const engine::Json& phase = Require(line, "phase");
    if (!finger.is_number_integer() || finger.get<long long>() < 0 ||
        finger.get<long long>() >= kFirstTapFingerId)
      throw engine::ScriptError("\"finger\" is a whole number from 0 to " +
                                std::to_string(kFirstTapFingerId - 1));
    const int id = finger.get<int>();
    const std::string p = phase.is_string() ? phase.get<std::string>() : "";
    const bool down = fingersDown->count(id) > 0;
    if (p == "down") {
      if (down) throw engine::ScriptError("finger " + std::to_string(id) + " is already down");
      fingersDown->insert(id);
      input.OnTouch(id, TouchPhase::Began, at);
    } else if (p == "move" || p == "up") {
      if (!down) throw engine::ScriptError("finger " + std::to_string(id) + " is not down");
      if (p == "up") fingersDown->erase(id);
      input.OnTouch(id, p == "up" ? TouchPhase::Ended : TouchPhase::Moved, at);
    } else {
      throw engine::ScriptError("\"phase\" is \"down\", \"move\" or \"up\"");
    }
  });
}

}  // namespace

void RegisterInputTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("input")) return;
  InputActionSet::Register(registry);
  PlayerInput::Register(registry);
}

void InstallInput(engine::Engine& engine) {
  InputSystem& input = InputSystem::Install(engine);
  AddCommands(engine::ScriptCommands::Of(engine), input);
}

}  // namespace input

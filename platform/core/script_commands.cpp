/*
 * Keeps commands by name for one engine; adding a name again replaces its earlier entry, whichever
 * way either was added.
 */
#include "platform/core/script_commands.h"

#include "platform/core/engine.h"

namespace engine {

ScriptCommands& ScriptCommands::Of(Engine& engine) {
  return engine.Local<ScriptCommands>();
}

void ScriptCommands::Add(std::string name, Command command) {
  // The empty key list and the false flag set this entry apart from one made by AddLine.
  commands_[std::move(name)] = {std::move(command), {}, false};
}

void ScriptCommands::AddLine(std::string name, std::vector<std::string> argumentKeys,
                             Command command) {
  commands_[std::move(name)] = {std::move(command), std::move(argumentKeys), true};
}

const ScriptCommands::Entry* ScriptCommands::Find(const std::string& name) const {
  auto it = commands_.find(name);
  // An unknown name gives null and adds no entry.
  return it == commands_.end() ? nullptr : &it->second;
}

}  // namespace engine

#pragma once
// The table of automation script commands, one per engine. Modules add their commands
// here when they are installed (input: action, key, touch; ui: click, drag, release;
// host: host; render: screenshot), whether or not a script runner exists yet; the
// automation script in platform/content reads the table when it parses its lines. So
// the order in which modules and the script runner are installed does not matter, and
// modules register commands without depending on the content module.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/codec.h"

namespace engine {

class Engine;

// A malformed script line or a command that cannot run; the script reports it.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptCommands {
 public:
  // A command gets its line's value; it throws ScriptError for a malformed one.
  using Command = std::function<void(const Json& value)>;
  struct Entry {
    Command run;
    std::vector<std::string> argumentKeys;
    bool wholeLine = false;
  };

  // The engine's table (made on first use, gone with the engine).
  static ScriptCommands& Of(Engine& engine);

  void Add(std::string name, Command command);
  // A command whose lines carry more keys than its own, e.g. {"at": 1, "key": "w",
  // "down": true}: it gets the whole line, and only `argumentKeys` may come with it.
  void AddLine(std::string name, std::vector<std::string> argumentKeys, Command command);
  const Entry* Find(const std::string& name) const;
  bool Has(const std::string& name) const { return Find(name) != nullptr; }

 private:
  std::map<std::string, Entry> commands_;
};

}  // namespace engine

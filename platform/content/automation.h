#pragma once
// The automation script: a JSON-lines file of timed commands that drives the game from
// outside (tests, bug reports, the bot). Each line is {"at": SECONDS, "<command>": ...};
// "at" is real time since start-up (simulated in headless runs). Lines run in file order
// at the start of the first frame whose real time has reached them.
//
// Commands built in here: call, message, dump, quit. Modules add their own (action,
// click, key, host, screenshot...) to the engine's ScriptCommands table
// (platform/core/script_commands.h), before or after the script runner is installed.
// docs/CONTENT.md lists them all.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/core/script_commands.h"

namespace engine {

class Automation final : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Automation; }
  using Command = ScriptCommands::Command;

  explicit Automation(Engine& engine);
  static Automation* Of(Engine& engine) { return engine.Service<Automation>(); }
  static Automation& Install(Engine& engine);

  // The engine's command table (ScriptCommands::Add / AddLine / Has).
  void AddCommand(std::string name, Command command);
  void AddLineCommand(std::string name, std::vector<std::string> argumentKeys, Command command);
  bool HasCommand(const std::string& name) const;

  // Parses every line now (a bad line is a ScriptError naming its line number).
  void LoadFile(const std::filesystem::path& file);
  void Load(std::istream& in, const std::string& label);
  // Runs one command line at once (tests).
  void Run(const Json& line);

  bool quitRequested() const { return quit_; }
  bool finished() const { return next_ >= lines_.size(); }

  // The JSON dump of an asset, an object or the scene, as the "dump" command writes it.
  Json Dump(const std::string& target);

  void BeginFrame() override;

 private:
  struct Line {
    double at;
    std::string command;
    std::string value;  // the command's value as compact JSON text
    uint32_t label;     // index into labels_
    uint32_t number;    // line number in its file
  };
  struct ParsedLine {
    const ScriptCommands::Entry* entry;
    std::string name;
    Json value;  // what the command gets
  };
  // The command of a line; throws ScriptError (without the line's place).
  ParsedLine Parse(const Json& line) const;

  Engine& engine_;
  ScriptCommands& commands_;
  std::vector<Line> lines_;
  std::vector<std::string> labels_;
  size_t next_ = 0;
  bool quit_ = false;
};

// Turns a JSON scalar into a method argument for `kind` (an integer feeds a float).
Value ArgumentFromJson(const Json& j, ArgKind kind);

}  // namespace engine

#pragma once
// One run of the game: the engine with every module installed, the first scene loaded
// and the automation script ready. The headless loop, the window loop and the tests all
// start from a Session.

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/content/automation.h"
#include "platform/content/content_library.h"
#include "platform/core/engine.h"

namespace app {

class Session {
 public:
  // Throws UsageError, engine::ContentError or engine::ScriptError with a one-line reason.
  explicit Session(Options options);
  ~Session();

  engine::Engine& engine() { return *engine_; }
  engine::Automation& automation() { return *automation_; }
  const Options& options() const { return options_; }

  // True once the script asked to quit or the --seconds / --frames limit was reached.
  // Throws std::runtime_error once a line of --log or --host-log could not be written:
  // a run whose record is lost ends rather than report success.
  bool Finished() const;
  // Runs frames of the fixed step until Finished(); returns the exit code.
  int RunHeadless();

 private:
  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Automation* automation_ = nullptr;
  engine::Log::SinkId fileSink_{};
  struct LogFile;
  std::unique_ptr<LogFile> logFile_;
  std::string logWriteError_;
};

}  // namespace app

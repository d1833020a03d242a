/*
 * Builds an engine from the options, steps it without a window and takes it down again. The
 * constructor sets up logging first, then types, content, store, automation and the modules'
 * systems, and loads the scene last, once everything it may use is installed. After that a loop,
 * here or in the window, runs frames until Finished() says stop, which is also where a failed log
 * write surfaces as an exception.
 */
#include "app/session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/autoplay_bot.h"
#include "app/match_report.h"
#include "app/modules.h"
#include "platform/core/application.h"
#include "platform/host/host.h"
#include "platform/host/host_call_log.h"
#include "platform/store/key_value_store.h"

namespace app {

struct Session::LogFile {
  std::ofstream out;
};

Session::Session(Options options) : options_(std::move(options)) {
  engine::EngineOptions eo;
  eo.headless = options_.headless;
  eo.fixedFrameDt = options_.fixedDt;
  eo.seed = options_.seed;
  engine_ = std::make_unique<engine::Engine>(eo);
  engine::Engine& e = *engine_;
  if (options_.screen) e.SetScreenSize(options_.screen->first, options_.screen->second);

  e.log().SetCapture(false);  // a long run would keep every line otherwise
  e.log().AddSink([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  if (options_.logFile) {
    logFile_ = std::make_unique<LogFile>();
    logFile_->out.open(*options_.logFile, std::ios::trunc);
    if (!logFile_->out) throw UsageError("cannot write the log file " + options_.logFile->string());
    // Flushing each line brings a write error out at once. The sink only stores the first one;
    // Finished() throws it between frames.
    fileSink_ = e.log().AddSink([this](std::string_view line) {
      logFile_->out << line << '\n' << std::flush;
      if (!logFile_->out && logWriteError_.empty())
        logWriteError_ =
            "cannot write the log file " + options_.logFile->string() + ": " + std::strerror(errno);
    });
  }

  RegisterTypes(e.types());
  engine::ContentLibrary::Install(e, options_.contentDir);
  try {
    engine::KeyValueStore::Install(
        e, options_.dataDir ? *options_.dataDir : engine::KeyValueStore::DefaultDataDir());
  } catch (const std::exception& ex) {
    throw UsageError(ex.what());
  }
  automation_ = &engine::Automation::Install(e);
  InstallSystems(e, options_);
  if (options_.report) MatchReport::Install(e, *options_.report, options_.seed);
  if (options_.autoplay) AutoplayBot::Install(e, options_.seed, options_.record);
  if (options_.script) automation_->LoadFile(*options_.script);
  try {
    e.LoadSceneNow(options_.scene);
  } catch (const engine::ContentError&) {
    throw;  // names its file already
  } catch (const std::runtime_error& ex) {
    throw UsageError("--scene: " + std::string(ex.what()));
  }
}

Session::~Session() {
  if (MatchReport* report = engine_ ? MatchReport::Of(*engine_) : nullptr) report->Finish();
  // Members are destroyed in reverse order, so logFile_ would go before engine_ and the file sink
  // would write through a null pointer. Resetting the engine here keeps the file open until the
  // last line.
  engine_.reset();  // hooks may still log while the objects go
}

// Write errors are checked before the quit requests and limits, so a run that is about to end
// normally still fails if its log was lost.
bool Session::Finished() const {
  if (!logWriteError_.empty()) throw std::runtime_error(logWriteError_);
  if (engine::Host* host = engine::Host::Of(*engine_))
    if (auto* record = dynamic_cast<engine::HostCallLog*>(&host->bridge());
        record && !record->writeError().empty())
      throw std::runtime_error(record->writeError());
  if (automation_->quitRequested()) return true;
  if (const engine::Application* app = engine::Application::Of(*engine_);
      app && app->quitRequested())
    return true;
  const engine::Time& t = engine_->time();
  if (options_.frames) return static_cast<long>(t.frameCount) >= *options_.frames;
  // The small margin keeps rounding in the summed time from costing an extra frame when the clock
  // lands just under the limit.
  if (options_.seconds) return t.realtimeSinceStartup + 1e-9 >= *options_.seconds;
  return false;
}

int Session::RunHeadless() {
  // Without a limit a headless run lasts 10 s, or with a script until it quits (and at
  // most 1 s past its last line).
  // The bot plays until its match ends (and at most an hour of game time).
  if (!options_.frames && !options_.seconds && options_.autoplay) options_.seconds = 3600;
  // Finished() reads the limit set here. A bot run already has its 3600 s, and a script alone
  // stays without a limit.
  if (!options_.frames && !options_.seconds && !options_.script) options_.seconds = 10;
  double scriptDoneAt = -1;
  while (!Finished()) {
    engine_->RunFrame(options_.fixedDt);
    // Only a script run without limits gets past this line. If the script is first seen finished
    // at 4.0 s, the loop ends with the first frame at 5.0 s or later, unless Finished() stops it
    // sooner.
    if (options_.frames || options_.seconds || !automation_->finished()) continue;
    const double now = engine_->time().realtimeSinceStartup;
    if (scriptDoneAt < 0) scriptDoneAt = now;
    if (now - scriptDoneAt >= 1.0) break;
  }
  return 0;
}

}  // namespace app

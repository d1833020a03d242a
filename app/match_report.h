#pragma once
// The results of each match, read the way a player reads them: the heads-up numbers
// (coins, health, rounds in the magazine and in reserve, enemies left), the win and
// game-over panels, and the crosshair over an enemy when a round leaves the gun. At the
// end of a match (the win panel shows, or the level is left or the run ends while the
// game-over panel shows) one JSON line goes to the report file.
//
// Everything in a line but "wallFrameMsMean" and "wallFrameMsP99" follows from the
// seed, the fixed step, the content and the input: those two are wall-clock frame times
// of this machine and differ from run to run.

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"

namespace app {

class MatchReport final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::MatchReport; }
  MatchReport(engine::Engine& engine, const std::filesystem::path& file, unsigned long long seed);
  ~MatchReport() override;
  static MatchReport& Install(engine::Engine& engine, const std::filesystem::path& file,
                              unsigned long long seed);
  static MatchReport* Of(engine::Engine& engine) { return engine.Service<MatchReport>(); }

  // Writes the match still going, if any, as it stands (the run is ending).
  void Finish();
  int matchesWritten() const { return written_; }

  void BeginFrame() override;

 private:
  struct Match;
  void Start();
  void Observe();
  void Write(bool won);

  engine::Engine& engine_;
  unsigned long long seed_;
  struct Out;
  std::unique_ptr<Out> out_;
  std::unique_ptr<Match> match_;
  engine::Scene* finishedScene_ = nullptr;  // the level whose match was written
  int written_ = 0;
};

}  // namespace app

// Whole matches played by the bot of --autoplay through the real binary: it wins the
// maze, its reports repeat byte for byte, and its recording replays the match.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/maze_content.h"
#include "support/run_fpsgame.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Quote;
using testing_support::ReadFile;
using testing_support::RunFpsgame;
using testing_support::TempDir;

// The content with the record as the start menu leaves it after free ammunition, the
// maze, runners and the easiest difficulty.
std::filesystem::path MazeContent(const TempDir& dir) {
  return testing_support::MazeContent(dir, FPS_SOURCE_CONTENT);
}

// The report's text without its wall-clock figures, which differ from run to run.
std::string Deterministic(const std::string& reportText) {
  std::string out;
  std::istringstream in(reportText);
  for (std::string line; std::getline(in, line);) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    EXPECT_TRUE(j.contains("wallFrameMsMean") && j.contains("wallFrameMsP99")) << line;
    j.erase("wallFrameMsMean");
    j.erase("wallFrameMsP99");
    out += j.dump() + "\n";
  }
  return out;
}

struct Outcome {
  std::string report;  // deterministic part
  std::string log;     // every log line but the report's own (wall-clock figures)
};

Outcome Play(const TempDir& dir, const std::filesystem::path& content, int seed,
             const std::string& name, const std::string& extra) {
  const auto report = dir.path() / (name + ".json");
  const auto data = dir.path() / (name + "-data");
  const auto r = RunFpsgame(dir, "--headless --content " + Quote(content.string()) +
                                     " --scene MiGong --seed " + std::to_string(seed) +
                                     " --auto-reward 0.5 --report " + Quote(report.string()) +
                                     " --data-dir " + Quote(data.string()) + " " + extra);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string log;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("match report ", 0) != 0) log += line + "\n";
  return {Deterministic(ReadFile(report)), log};
}

TEST(Autoplay, TheBotWinsTheMazeOnTheEasiestDifficultyAndRepeatsItsReports) {
  TempDir dir;
  const auto content = MazeContent(dir);
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome first = Play(dir, content, seed, "a" + std::to_string(seed), "--autoplay");
    const Outcome second = Play(dir, content, seed, "b" + std::to_string(seed), "--autoplay");
    const nlohmann::json report = nlohmann::json::parse(first.report);
    EXPECT_EQ(report["result"], "won");
    EXPECT_EQ(report["level"], "MiGong");
    EXPECT_EQ(report["seed"], seed);
    EXPECT_EQ(report["enemiesFelled"], 1);
    EXPECT_GT(report["hits"].get<int>(), 0);
    EXPECT_LE(report["hits"].get<int>(), report["shots"].get<int>());
    EXPECT_GT(report["coinsAfter"].get<int>(), report["coinsBefore"].get<int>());
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.log, second.log);
  }
}

TEST(Autoplay, ARecordedMatchReplaysToTheSameReport) {
  TempDir dir;
  const auto content = MazeContent(dir);
  const auto recording = dir.path() / "match.jsonl";
  const Outcome played =
      Play(dir, content, 3, "played", "--autoplay --record " + Quote(recording.string()));
  // The recording holds input and the way out, nothing that calls game code.
  std::istringstream lines(ReadFile(recording));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_TRUE(j.contains("at") &&
                (j.contains("action") || j.contains("click") || j.contains("quit")))
        << line;
  }
  EXPECT_GT(count, 10);
  const Outcome replayed =
      Play(dir, content, 3, "replayed", "--script " + Quote(recording.string()));
  EXPECT_THAT(played.report, ::testing::HasSubstr("\"won\""));
  EXPECT_EQ(played.report, replayed.report);
}

}  // namespace

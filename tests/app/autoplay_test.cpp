// Whole matches played by the bot of --autoplay through the real binary: it wins the
// maze, its reports repeat byte for byte, it finds its way from the boot screen through
// the menu, and recordings of a run (the bot's, or a person's keys, mouse and touches)
// replay it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
  std::string log;     // every log line but the report's and the dumps
  std::string err;
};

Outcome Play(const TempDir& dir, const std::filesystem::path& content, int seed,
             const std::string& name, const std::string& extra) {
  const auto report = dir.path() / (name + ".json");
  const auto data = dir.path() / (name + "-data");
  const auto r = RunFpsgame(dir, "--headless --content " + Quote(content.string()) + " --seed " +
                                     std::to_string(seed) + " --auto-reward 0.5 --report " +
                                     Quote(report.string()) + " --data-dir " +
                                     Quote(data.string()) + " " + extra);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Under the asan preset a whole match is a sanitizer run: nothing may be reported.
  EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("Sanitizer")));
  EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("runtime error")));
  std::string log;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    // The report's own line has wall-clock figures; a script's dumps are not input and so
    // are not in its recording, which for its part sets the screen's size at the start.
    if (line.rfind("match report ", 0) != 0 && line.rfind("dump ", 0) != 0 &&
        line.rfind("application: resize to ", 0) != 0)
      log += line + "\n";
  return {Deterministic(ReadFile(report)), log, r.err};
}

// The share of frames in which the bot's turn reverses against the frame before (by more
// than a fifth of a degree each way): a view that shakes from frame to frame is no match
// to watch.
double TurnReversals(const std::string& recording) {
  std::istringstream lines(recording);
  long frames = 0, reversals = 0, lastFrame = -1;
  float lastYaw = 0;
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    if (!j.contains("action") || j["action"] != "Look" || !j.contains("value")) continue;
    const float yaw = j["value"][0].get<float>();
    if (j["frame"].get<long>() == lastFrame + 1) {
      ++frames;
      if (yaw * lastYaw < 0 && std::abs(yaw) > 0.2f && std::abs(lastYaw) > 0.2f) ++reversals;
    }
    lastFrame = j["frame"].get<long>();
    lastYaw = yaw;
  }
  return frames ? static_cast<double>(reversals) / static_cast<double>(frames) : 0;
}

TEST(Autoplay, TheBotWinsTheMazeOnTheEasiestDifficultyAndRepeatsItsReports) {
  TempDir dir;
  const auto content = MazeContent(dir);
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto recording = dir.path() / ("a" + std::to_string(seed) + ".jsonl");
    const Outcome first = Play(dir, content, seed, "a" + std::to_string(seed),
                               "--scene MiGong --autoplay --record " + Quote(recording.string()));
    EXPECT_LT(TurnReversals(ReadFile(recording)), 0.08);
    const Outcome second =
        Play(dir, content, seed, "b" + std::to_string(seed), "--scene MiGong --autoplay");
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

// Every line of a recording is input with its frame (or the screen, or the run's end),
// nothing that calls game code; the last line ends the run where it ended.
void ExpectInputOnly(const std::string& recording, const std::vector<std::string>& wanted) {
  std::istringstream lines(recording);
  std::set<std::string> seen;
  std::string last;
  for (std::string line; std::getline(lines, line); last = line) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_TRUE(j.contains("frame") && !j.contains("at")) << line;
    std::string command;
    for (const char* c : {"action", "pointer", "key", "mouse", "button", "touch", "resize", "quit"})
      if (j.contains(c)) command = c;
    EXPECT_FALSE(command.empty()) << line;
    seen.insert(command);
  }
  EXPECT_THAT(last, ::testing::HasSubstr("\"quit\":true"));
  for (const std::string& command : wanted) EXPECT_TRUE(seen.count(command)) << command;
}

TEST(Autoplay, ARecordedMatchReplaysToTheSameReport) {
  TempDir dir;
  const auto content = MazeContent(dir);
  const auto recording = dir.path() / "match.jsonl";
  const Outcome played = Play(dir, content, 3, "played",
                              "--scene MiGong --autoplay --record " + Quote(recording.string()));
  ExpectInputOnly(ReadFile(recording), {"action", "pointer", "resize"});
  const Outcome replayed =
      Play(dir, content, 3, "replayed", "--scene MiGong --script " + Quote(recording.string()));
  EXPECT_THAT(played.report, ::testing::HasSubstr("\"won\""));
  EXPECT_EQ(played.report, replayed.report);
  EXPECT_EQ(played.log, replayed.log);
}

// From the boot screen the bot clicks "开始游戏", closes the greeting, takes the free
// ammunition in the store, makes its three choices, plays, goes back to the menu and
// plays again; the whole run replays from its recording.
TEST(Autoplay, FromTheBootScreenTheBotChoosesInTheMenuAndPlaysItsMatches) {
  TempDir dir;
  const auto recording = dir.path() / "run.jsonl";
  const Outcome played =
      Play(dir, FPS_SOURCE_CONTENT, 4, "boot",
           "--autoplay --level MiGong --kind runner --difficulty easy --matches 2 --record " +
               Quote(recording.string()));
  std::istringstream lines(played.report);
  std::vector<nlohmann::json> reports;
  for (std::string line; std::getline(lines, line);) reports.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(reports.size(), 2u) << played.log;
  for (const nlohmann::json& report : reports) {
    EXPECT_EQ(report["level"], "MiGong");
    EXPECT_EQ(report["kind"], 1);
    EXPECT_EQ(report["difficulty"], 1);
  }
  // The store's free ammunition came before the first match.
  EXPECT_THAT(played.log, ::testing::HasSubstr("RewardCallBack"));
  const auto starts = [](const std::string& log) {
    size_t n = 0;
    for (size_t at = log.find("场景名字Start"); at != std::string::npos;
         at = log.find("场景名字Start", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(starts(played.log), 3u) << "the menu, and back to it after each match";
  ExpectInputOnly(ReadFile(recording), {"action", "pointer"});
  const Outcome replayed =
      Play(dir, FPS_SOURCE_CONTENT, 4, "boot-replayed", "--script " + Quote(recording.string()));
  EXPECT_EQ(played.report, replayed.report);
  EXPECT_EQ(played.log, replayed.log);
}

// Without choices the bot draws them from its seed: different seeds reach different
// matches, each a choice the menu offers.
TEST(Autoplay, WithoutChoicesTheSeedPicksTheMatch) {
  TempDir dir;
  std::set<std::string> matches;
  for (int seed = 1; seed <= 4; ++seed) {
    const Outcome played = Play(dir, FPS_SOURCE_CONTENT, seed, "seed" + std::to_string(seed),
                                "--autoplay --seconds 20");
    // 20 seconds reach the level; the run ends inside the match, which is not reported.
    EXPECT_EQ(played.err, "");
    std::string choice;
    for (const char* key : {"EnemyNum:", "Difficulty:"}) {
      const size_t at = played.log.find(key);
      ASSERT_NE(at, std::string::npos) << key << " for seed " << seed;
      choice += played.log.substr(at, played.log.find('\n', at) - at) + " ";
    }
    const size_t level = played.log.rfind("场景名字");
    ASSERT_NE(level, std::string::npos);
    choice += played.log.substr(level, played.log.find('\n', level) - level);
    matches.insert(choice);
  }
  EXPECT_GT(matches.size(), 1u) << "every seed chose the same match";
}

// A match that neither is won nor lost is still reported, as what it was: the player
// left it from the pause panel, or the run ended in it.
TEST(Autoplay, AMatchCutShortIsReportedAsLeftOrUnfinished) {
  TempDir dir;
  const auto content = MazeContent(dir);
  const auto leave = dir.path() / "leave.jsonl";
  std::ofstream(leave) << R"({"at": 1.0, "click": "MatchCanvas/PauseButton"})"
                          "\n"
                       << R"({"at": 1.5, "click": "MatchCanvas/PausePanel/Box/MenuButton"})"
                          "\n"
                       << R"({"at": 3.0, "quit": true})"
                          "\n";
  const struct {
    std::string args, result;
  } cases[] = {
      {"--scene MiGong --script " + Quote(leave.string()), "left"},
      {"--scene MiGong --autoplay --seconds 3", "unfinished"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome played = Play(dir, content, 1, "cut", c.args);
    ASSERT_FALSE(played.report.empty());
    const nlohmann::json report = nlohmann::json::parse(played.report);
    EXPECT_EQ(report["result"], c.result);
    EXPECT_EQ(report["level"], "MiGong");
  }
}

// A person stands in for a window run here: a script of keys, mouse motion and
// buttons, and fingers on the on-screen controls. Its recording, played instead of the
// script, makes the same run.
TEST(Recording, APersonsKeysMouseAndTouchesReplayToTheSameRun) {
  TempDir dir;
  const auto content = MazeContent(dir);
  const auto script = dir.path() / "person.jsonl";
  {
    std::ofstream out(script);
    out << ReadFile(std::string(FPS_FIXTURES) + "/controls/win_migong_touch.jsonl");
    out << R"({"at": 0.05, "key": "w", "down": true})"
           "\n"
        << R"({"at": 0.25, "key": "w", "down": false})"
           "\n"
        << R"({"at": 0.06, "mouse": [700, 300], "delta": [12, -3]})"
           "\n"
        << R"({"at": 0.07, "mouse": [710, 300], "delta": [10, 0]})"
           "\n"
        << R"({"at": 0.08, "button": "rightButton", "down": true})"
           "\n"
        << R"({"at": 0.09, "button": "rightButton", "down": false})"
           "\n";
  }
  const auto recording = dir.path() / "person-recorded.jsonl";
  const Outcome played = Play(dir, content, 5, "person",
                              "--scene MiGong --script " + Quote(script.string()) + " --record " +
                                  Quote(recording.string()));
  EXPECT_THAT(played.report, ::testing::HasSubstr("\"shots\""));
  ExpectInputOnly(ReadFile(recording), {"key", "mouse", "button", "touch"});
  const Outcome replayed = Play(dir, content, 5, "person-replayed",
                                "--scene MiGong --script " + Quote(recording.string()));
  EXPECT_EQ(played.report, replayed.report);
  EXPECT_EQ(played.log, replayed.log);
}

// In a window the game steps by the fixed step while it records, so a window run replays
// frame for frame in a window given that step (here under a virtual X server).
TEST(Recording, AWindowRunReplaysInAWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  TempDir dir;
  const auto content = MazeContent(dir);
  const auto recording = dir.path() / "window.jsonl";
  auto run = [&](const std::string& name, const std::string& extra) {
    const auto report = dir.path() / (name + ".json");
    const auto r = testing_support::RunCommand(
        // As for the other window tests: the GL driver's allocations outlive the process's.
        dir, std::string("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 xvfb-run -a -s '-screen 0 "
                         "1280x720x24' ") +
                 FPS_TEST_EMULATOR + Quote(FPSGAME_BINARY) + " --content " +
                 Quote(content.string()) +
                 " --scene MiGong --seed 2 --auto-reward 0.5 --host-log " +
                 Quote((dir.path() / (name + ".host")).string()) + " --data-dir " +
                 Quote((dir.path() / (name + "-data")).string()) + " --report " +
                 Quote(report.string()) + " " + extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Deterministic(ReadFile(report));
  };
  const std::string played =
      run("window", "--autoplay --frames 240 --record " + Quote(recording.string()));
  if (played.empty() && ReadFile(recording).empty()) GTEST_SKIP() << "no window in this build";
  ExpectInputOnly(ReadFile(recording), {"action", "resize"});
  const std::string replayed =
      run("window-replayed", "--fixed-dt 0.016666668 --script " + Quote(recording.string()));
  EXPECT_THAT(played, ::testing::HasSubstr("\"unfinished\""));
  EXPECT_EQ(played, replayed);
}

}  // namespace

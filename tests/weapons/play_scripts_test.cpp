// The game played through fpsgame itself by scripts of input actions only: the maze won
// with the SMG against runners, the arena lost by standing still.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/maze_content.h"
#include "support/run_fpsgame.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Quote;
using testing_support::ReadFile;

// Every line of a play script is an input action, a dump or the end: no call of game code.
void ExpectOnlyInput(const std::string& script) {
  std::istringstream in(ReadFile(script));
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_TRUE(j.contains("action") || j.contains("dump") || j.contains("quit")) << line;
  }
}

// The JSON of the last log line that starts with `prefix`.
nlohmann::json LastDump(const std::string& log, const std::string& prefix) {
  nlohmann::json found;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found = nlohmann::json::parse(line.substr(prefix.size()));
  return found;
}

struct Outcome {
  nlohmann::json record, win, over;
};

Outcome Play(const testing_support::TempDir& dir, const std::string& content,
             const std::string& scene, const std::string& script, int seed) {
  const auto log = dir.path() / (scene + ".log");
  const auto run = testing_support::RunFpsgame(
      dir, "--headless --content " + Quote(content) + " --scene " + scene + " --seed " +
               std::to_string(seed) + " --script " + Quote(script) + " --log " +
               Quote(log.string()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string text = ReadFile(log);
  return {LastDump(text, "dump asset:FPSGameData "),
          LastDump(text, "dump object:MatchCanvas/GameWinPanel "),
          LastDump(text, "dump object:MatchCanvas/GameOverPanel ")};
}

TEST(PlayScripts, TheMazeIsWonWithTheSmgBeforeTheRunnersWinTheFight) {
  const std::string script = std::string(FPS_FIXTURES) + "/weapons/win_migong.jsonl";
  ExpectOnlyInput(script);
  // The record as the start menu leaves it after free ammunition, 迷宫, 疾跑者, 简单.
  testing_support::TempDir dir;
  const auto content = testing_support::MazeContent(dir, FPS_SOURCE_CONTENT);

  // The seed picks the runner's spawn point; its way through the maze also follows the
  // spawn jitter, which the crowd takes from object slots, so a change to how many
  // objects the levels or enemies hold can call for another seed.
  const Outcome end = Play(dir, content.string(), "MiGong", script, 16);
  ASSERT_TRUE(end.record.is_object());
  EXPECT_LE(end.record["LevelEnemyMaxNum"].get<int>(), 0);
  EXPECT_GT(end.record["Health"].get<int>(), 0);
  EXPECT_GE(end.record["Coin"].get<int>(), 1000 + 50);  // the defeat paid
  EXPECT_LT(end.record["DefaultBulletTotal"].get<int>() + end.record["magazineNum"].get<int>(),
            1090);
  EXPECT_EQ(end.win["active"], true);
  EXPECT_EQ(end.over["active"], false);
}

TEST(PlayScripts, TheArenaIsLostByStandingStill) {
  const std::string script = std::string(FPS_FIXTURES) + "/weapons/lose_game.jsonl";
  ExpectOnlyInput(script);
  testing_support::TempDir dir;
  const Outcome end = Play(dir, FPS_SOURCE_CONTENT, "Game", script, 1);
  ASSERT_TRUE(end.record.is_object());
  EXPECT_LE(end.record["Health"].get<int>(), 0);
  EXPECT_GT(end.record["LevelEnemyMaxNum"].get<int>(), 0);
  EXPECT_EQ(end.over["active"], true);
  EXPECT_EQ(end.win["active"], false);
}

}  // namespace

namespace {

// The rifle's recoil pattern reaches the look through the controller: a second of held fire
// in the arena leaves the view pitched up.
TEST(PlayScripts, HeldFireClimbsTheView) {
  testing_support::TempDir dir;
  const auto script = dir.path() / "climb.jsonl";
  std::ofstream(script) << R"({"at": 1.0, "action": "Fire", "pressed": true}
{"at": 2.0, "action": "Fire", "pressed": false}
{"at": 2.0, "dump": "object:Player/Rig/Root/Spine/Head"}
{"at": 2.0, "quit": true}
)";
  const auto log = dir.path() / "climb.log";
  const auto run = testing_support::RunFpsgame(dir, "--headless --scene Game --script " +
                                                        Quote(script.string()) + " --log " +
                                                        Quote(log.string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json head = LastDump(ReadFile(log), "dump object:Player/Rig/Root/Spine/Head ");
  ASSERT_TRUE(head.is_object());
  const float pitch = head["rotation"][0].get<float>();  // degrees in [0, 360): up is below 360
  EXPECT_GT(pitch, 180);
  EXPECT_LT(pitch, 358);
}

}  // namespace

// The maze played through fpsgame with fingers only: a first touch shows the layout,
// taps on 换枪 pick the SMG, the look stick tilts the view down to the runners' height
// and the fire button is held in short bursts, its finger pulled a pixel down on the fire
// stick against the SMG's climb, until the enemy falls.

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

// The JSON of the last log line that starts with `prefix`.
nlohmann::json LastDump(const std::string& log, const std::string& prefix) {
  nlohmann::json found;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found = nlohmann::json::parse(line.substr(prefix.size()));
  return found;
}

TEST(TouchPlayScript, TheMazeIsWonWithFingersOnly) {
  const std::string script = std::string(FPS_FIXTURES) + "/controls/win_migong_touch.jsonl";
  {
    std::istringstream in(ReadFile(script));
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line);
      EXPECT_TRUE(j.contains("touch") || j.contains("dump") || j.contains("quit")) << line;
    }
  }
  // The record as the start menu leaves it after free ammunition, 迷宫, 疾跑者, 简单.
  testing_support::TempDir dir;
  const auto content = testing_support::MazeContent(dir, FPS_SOURCE_CONTENT);

  // No --touch-ui: the layout appears with the first touch, as on a desktop.
  const auto log = dir.path() / "play.log";
  const auto run = testing_support::RunFpsgame(
      dir, "--headless --content " + Quote(content.string()) +
               " --scene MiGong --seed 5 --script " + Quote(script) + " --log " +
               Quote(log.string()) + " --data-dir " + Quote((dir.path() / "data").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = ReadFile(log);
  EXPECT_EQ(text.find("script "), std::string::npos) << "every line ran";
  const nlohmann::json end = LastDump(text, "dump asset:FPSGameData ");
  ASSERT_TRUE(end.is_object());
  EXPECT_LE(end["LevelEnemyMaxNum"].get<int>(), 0);
  EXPECT_GT(end["Health"].get<int>(), 0);
  EXPECT_GE(end["Coin"].get<int>(), 1000 + 50);
  EXPECT_EQ(LastDump(text, "dump object:MatchCanvas/GameWinPanel ")["active"], true);
  EXPECT_EQ(LastDump(text, "dump object:MatchCanvas/GameOverPanel ")["active"], false);
}

}  // namespace

// fpsgame as a player drives it, headless: from the boot screen through the store and the
// three choices to the level "Game", by clicking controls only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/run_fpsgame.h"

namespace {

using testing_support::Quote;
using testing_support::ReadFile;
using testing_support::RunFpsgame;
using testing_support::TempDir;

// The JSON after the first log line that starts with `prefix`.
nlohmann::json DumpAfter(const std::string& log, const std::string& prefix) {
  const size_t at = log.find("\n" + prefix);
  if (at == std::string::npos) return nullptr;
  const size_t start = at + 1 + prefix.size();
  return nlohmann::json::parse(log.substr(start, log.find('\n', start) - start));
}

TEST(MenuFlowCli, ClicksLeadFromTheBootScreenThroughTheStoreToTheChosenLevel) {
  TempDir dir;
  // The information panel "进入游戏" of the topmost boot canvas covers the menu until its
  // continue button closes it. The first level choice (the maze) is taken back, so the
  // count of enemies to defeat must come from the second one.
  const auto script =
      dir.Write("flow.jsonl", R"({"at": 0.5, "click": "QV_Canvas/HomePanel/StartButton"}
{"at": 3.0, "click": "QV_Canvas/PausePanel/Dialog/ContinueButton"}
{"at": 3.5, "click": "MenuCanvas/TopBar/StoreButton"}
{"at": 3.7, "click": "MenuCanvas/StorePanel/Buy30"}
{"at": 3.9, "click": "MenuCanvas/StorePanel/FreeBullet"}
{"at": 5.5, "click": "MenuCanvas/StorePanel/FreeCoin"}
{"at": 7.0, "click": "MenuCanvas/StorePanel/CloseButton"}
{"at": 7.2, "click": "MenuCanvas/StartBtn"}
{"at": 7.4, "click": "MenuCanvas/LevelSelectPanel/MiGong"}
{"at": 7.6, "click": "MenuCanvas/EnemySelectPanel/Back"}
{"at": 7.8, "click": "MenuCanvas/StartBtn"}
{"at": 8.0, "click": "MenuCanvas/LevelSelectPanel/Game"}
{"at": 8.2, "click": "MenuCanvas/EnemySelectPanel/Giant"}
{"at": 8.4, "click": "MenuCanvas/LevelDifficultyPanel/Hard"}
{"at": 10.0, "dump": "asset:FPSGameData"}
{"at": 10.0, "dump": "scene"}
{"at": 10.0, "quit": true}
)");
  const auto log = dir.path() / "game.log";
  const auto r = RunFpsgame(dir, "--headless --auto-reward 1 --script " + Quote(script.string()) +
                                     " --log " + Quote(log.string()) + " --data-dir " +
                                     Quote((dir.path() / "data").string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::IsEmpty());
  // Appended, not prepended: GCC 12 -O3 reports a false -Wrestrict for "\n" + string.
  const std::string text = std::string("\n").append(ReadFile(log));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("script ")));  // no skipped line

  const nlohmann::json data = DumpAfter(text, "dump asset:FPSGameData ");
  ASSERT_TRUE(data.is_object()) << text;
  EXPECT_EQ(data["levelName"], "Game");
  EXPECT_EQ(data["EnemyNum"], 2);
  EXPECT_EQ(data["LevelDifficulty"], 4);
  EXPECT_EQ(data["LevelEnemyMaxNum"], 100);
  EXPECT_EQ(data["Coin"], 1000 - 60 + 500);
  // The level's first firearm has drawn its magazine from the total by now.
  EXPECT_EQ(data["DefaultBulletTotal"].get<int>() + data["magazineNum"].get<int>(), 90 + 30 + 1000);

  // The menu is gone; the boot canvas and the music stayed.
  const nlohmann::json scene = DumpAfter(text, "dump scene ");
  ASSERT_TRUE(scene.is_array());
  std::set<std::string> paths;
  for (const auto& o : scene) paths.insert(o["path"].get<std::string>());
  EXPECT_FALSE(paths.contains("MenuCanvas"));
  EXPECT_TRUE(paths.contains("QV_Canvas"));
  EXPECT_TRUE(paths.contains("QV_BGM Manager"));
  EXPECT_THAT(text, ::testing::HasSubstr("\nDifficulty:4\n"));
}

// The title counter starts with the run: in a new process the first 25 clicks on the
// menu's title show "选择难度" and the 26th the credit.
TEST(MenuFlowCli, TheTitleShowsTheCreditFromTheTwentySixthClickOfANewRun) {
  TempDir dir;
  // One script line: {"at": T, COMMAND}.
  auto line = [](double t, const std::string& command) {
    return "{\"at\": " + std::to_string(t) + ", " + command + "}\n";
  };
  std::string script;
  for (int click = 1; click <= 26; ++click) {
    script += line(0.5 + 0.1 * click, R"("click": "MenuCanvas/Title")");
    if (click >= 25) script += line(0.55 + 0.1 * click, R"("dump": "object:MenuCanvas/Title")");
  }
  script += line(4, R"("quit": true)");
  const auto file = dir.Write("title.jsonl", script);
  const auto r =
      RunFpsgame(dir, "--headless --host none --scene Start --script " + Quote(file.string()) +
                          " --data-dir " + Quote((dir.path() / "data").string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string out = "\n" + r.out;
  const std::string prefix = "dump object:MenuCanvas/Title ";
  std::vector<std::string> titles;
  for (size_t at = out.find("\n" + prefix); at != std::string::npos;
       at = out.find("\n" + prefix, at + 1)) {
    const nlohmann::json dump = DumpAfter(out.substr(at), prefix);
    for (const auto& c : dump["components"])
      if (c["type"] == "TextLabel") titles.push_back(c["text"]);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"选择难度", "墨鲸工坊出品"}));
}

}  // namespace

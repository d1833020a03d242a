// The real fpsgame binary, headless, in "BackHouse", driven by a script of input actions
// only: the player turns and walks into the pick-up "Weapon2", the host is asked for a
// rewarded video, and after the host's reward message the player holds item 2; the log
// and a dump show it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_fpsgame.h"

namespace {

using ::testing::HasSubstr;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(PickUpScript, OnlyInputActionsWalkIntoAPickUpAndTheRewardSwitchesTheItem) {
  const std::string script = std::string(FPS_FIXTURES) + "/character/pick_up_weapon.jsonl";
  // The script plays as a player would: input actions, the host's answer, dumps.
  for (const std::string& line : LinesOf(testing_support::ReadFile(script))) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_TRUE(j.contains("action") || j.contains("host") || j.contains("dump") ||
                j.contains("quit"))
        << line;
  }

  testing_support::TempDir dir;
  const auto log = dir.path() / "log.txt";
  const testing_support::RunResult run = testing_support::RunFpsgame(
      dir, "--headless --scene BackHouse --seconds 8 --script " + testing_support::Quote(script) +
               " --log " + testing_support::Quote(log.string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> story;
  std::string smg, rifle;
  for (const std::string& l : LinesOf(testing_support::ReadFile(log))) {
    if (l.rfind("holding ", 0) == 0 || l == "Weapon2" || l.rfind("host: ShowVideo", 0) == 0)
      story.push_back(l);
    if (l.find("dump object:") == 0 && l.find("/WeaponSMG ") != std::string::npos) smg = l;
    if (l.find("dump object:") == 0 && l.find("/WeaponRifle ") != std::string::npos) rifle = l;
  }
  EXPECT_THAT(story, ::testing::ElementsAre(
                         "holding WeaponRifle",
                         "host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")",
                         "Weapon2", "holding WeaponSMG"));
  EXPECT_THAT(smg, HasSubstr("{\"active\":true,"));
  EXPECT_THAT(rifle, HasSubstr("{\"active\":false,"));
}

}  // namespace

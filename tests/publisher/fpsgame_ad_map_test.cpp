// The shipped ad map through the real fpsgame binary: a headless tour of the boot screen,
// the start menu and the store (fixtures/ad_map_tour.jsonl, the run docs/AD_MAP.md walks
// through) asks the host for exactly the placements the map gives, in order, and the
// dumps show the touch report on the information panel and the list edited with A + O.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_fpsgame.h"

namespace {

using testing_support::Quote;
using testing_support::ReadFile;

// The payload of the first log line "dump TARGET {...}".
nlohmann::json Dump(const std::string& log, const std::string& target) {
  const std::string prefix = "dump " + target + " ";
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) return nlohmann::json::parse(line.substr(prefix.size()));
  ADD_FAILURE() << "no " << prefix;
  return {};
}

TEST(FpsgameAdMap, TourOfTheMenusRequestsWhatTheMapSaysInOrder) {
  testing_support::TempDir dir;
  const char* content = std::getenv("FPS_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  const auto hostLog = dir.path() / "h.jsonl";
  const auto log = dir.path() / "log.txt";
  const testing_support::RunResult run = testing_support::RunFpsgame(
      dir, "--headless --seconds 8 --content " + Quote(content) + " --data-dir " +
               Quote((dir.path() / "data").string()) + " --script " +
               Quote(std::string(FPS_ADS_FIXTURES) + "/ad_map_tour.jsonl") + " --host-log " +
               Quote(hostLog.string()) + " --log " + Quote(log.string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> calls;
  std::istringstream in(ReadFile(hostLog));
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json call = nlohmann::json::parse(line);
    // The service elements' setting requests (SetEmail and the like) are not
    // advertisements; their own tests pin them.
    if (call.at("method").get<std::string>().rfind("Set", 0) == 0) continue;
    std::string text = call.at("method").get<std::string>() + "(";
    for (size_t i = 0; i < call.at("args").size(); ++i)
      text += (i ? ", " : "") + call.at("args")[i].get<std::string>();
    calls.push_back(text + ")");
  }
  const std::vector<std::string> expected = {
      // music toggle twice, start button: "no ad"; the boot canvas's "进入游戏"
      "ShowOPPO()", "ShowVIVO()",
      // A + O held over the continue button: filed under OPPO and requested at once
      "ShowOPPO()",
      // store button (OPPO), buy 30 (OPPO and VIVO), free coins (rewarded video), close (VIVO)
      "ShowOPPO()", "ShowOPPO()", "ShowVIVO()", "ShowVideo(QV_RewardManager, RewardCallBack, )",
      "ShowVIVO()",
      // store and close again; the third store press also meets its every-third ClickAD
      "ShowOPPO()", "ShowVIVO()", "ShowADOnAnyWhere()", "ShowOPPO()", "ShowVIVO()",
      // help tab ("no ad"), start button (game operation), level BackHouse (the menu's own)
      "ShowADOnPlay()", "ShowADOnStart()"};
  EXPECT_EQ(calls, expected);

  const std::string text = ReadFile(log);
  const nlohmann::json info = Dump(text, "object:QVTestCanvas/Panel/Info");
  EXPECT_EQ(info.at("components").at(1).at("text"), "1你点击到了这些按钮：\n");
  const nlohmann::json lists = Dump(text, "asset:btnManager").at("按钮列表");
  ASSERT_EQ(lists.size(), 9u);
  EXPECT_EQ(lists.at(1).at("按钮列表"), nlohmann::json({"StoreButton", "ContinueButton"}));
}

}  // namespace

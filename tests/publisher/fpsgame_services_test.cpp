// The shipped game, headless through the real fpsgame binary: the service elements'
// setting requests at boot, the desktop host's answers and the same screen with no host;
// in every level the slide-out menu on the menu key and the screenshot key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test owns one directory that holds the script, the captured output, the host log and the
// game's data. Run() fills it and HostLog() reads it back, so HostLog() describes the latest run
// and is of use only after one.
class FpsgameServicesTest : public ::testing::Test {
 protected:
  FpsgameServicesTest() {
    // The process id and the test name keep tests apart that run at the same time in separate
    // processes.
    dir_ = fs::temp_directory_path() /
           ("fpsgame-services-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so files left by an earlier process could otherwise be taken
    // for this run's output.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~FpsgameServicesTest() override { fs::remove_all(dir_); }

  // fpsgame headless on the shipped content with `script`; the log as one text.
  std::string Run(const std::string& script, const std::string& options) {
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // binary starts.
    std::ofstream(dir_ / "script.jsonl") << script;
    // FPS_TEST_EMULATOR is joined to the quote as a string literal, so it has to be a literal,
    // possibly an empty one. The paths are quoted against spaces; `options` is not, so it can
    // carry several arguments.
    const std::string command = std::string(FPS_TEST_EMULATOR "'") + FPS_GAME_BINARY +
                                "' --headless --data-dir '" + dir_.string() + "' --script '" +
                                (dir_ / "script.jsonl").string() + "' --host-log '" +
                                (dir_ / "h.jsonl").string() + "' " + options + " > '" +
                                (dir_ / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream out;
    out << std::ifstream(dir_ / "out.txt").rdbuf();
    // std::system returns a wait status, not an exit code, hence the two macros. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
    return out.str();
  }
  // Expects one JSON value per line and throws on a line that does not parse; a file that was
  // never written gives an empty list.
  std::vector<nlohmann::json> HostLog() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir_ / "h.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  // One component (type, enabled and its fields) from a "dump object:PATH" line of the log.
  static nlohmann::json DumpedObject(const std::string& log, const std::string& path) {
    // The closing space ends the path, so a search for QV_LogOutButton does not stop at a dump of
    // QV_LogOutButton/Text.
    const std::string marker = "dump object:" + path + " ";
    const size_t at = log.find(marker);
    // The null value returned here makes a later field lookup yield null, so a test fails its
    // comparison instead of crashing.
    if (at == std::string::npos) return {};
    const size_t end = log.find('\n', at);
    // Should the dump be the last line with no newline, `end` is npos and the length far too
    // large; substr then stops at the end of the text.
    return nlohmann::json::parse(log.substr(at + marker.size(), end - at - marker.size()));
  }
  static nlohmann::json Dumped(const std::string& log, const std::string& path,
                               const std::string& type) {
    const nlohmann::json o = DumpedObject(log, path);
    if (o.is_null()) return {};
    for (const nlohmann::json& c : o["components"])
      if (c["type"] == type) return c;
    return {};
  }

  fs::path dir_;
};

// The label that tells the two boot tests apart: its address begins with kefu when the host
// answers and with 1234567890 when there is none.
constexpr const char* kMail = "QV_Canvas/HomePanel/QV_EmailManager/Text";

TEST_F(FpsgameServicesTest, BootSendsTheFourSettingRequestsAndTheDesktopHostAnswersTwo) {
  const std::string log =
      Run(std::string(R"({"at":0.5,"dump":"object:)") + kMail +
              R"("})"
              "\n" +
              R"({"at":0.5,"dump":"object:QV_Canvas/HomePanel/QV_LogOutButton"})"
              "\n"
              R"({"at":0.6,"quit":true})"
              "\n",
          "");
  // Only calls stamped 0 are kept, and the list is compared whole: a fifth call, another order or
  // a changed argument fails the test.
  std::vector<nlohmann::json> firstFrame;
  for (const nlohmann::json& call : HostLog())
    if (call["t"] == 0) firstFrame.push_back(call);
  const nlohmann::json expected = nlohmann::json::parse(R"([
      {"t":0.0,"method":"SetEmail","args":["QV_EmailManager","setEmail","1234567890"]},
      {"t":0.0,"method":"SetPolicy","args":["QV_PolicyManager","setPolicy","1"]},
      {"t":0.0,"method":"SetMoreGame","args":["QV_MoreGameManager","setMoreGame","1"]},
      {"t":0.0,"method":"SetZhuxiao","args":["QV_LogOutButton","setZhuxiao","1"]}])");
  EXPECT_EQ(nlohmann::json(firstFrame), expected);
  EXPECT_THAT(log, HasSubstr("隐藏QV_LogOutButton"));
  EXPECT_EQ(Dumped(log, kMail, "TextLabel")["text"], "客服邮箱：kefu@fpsgame.example.com");
  // activeInHierarchy is also false under a hidden parent, so the log line checked above is what
  // ties the hiding to this button.
  EXPECT_EQ(DumpedObject(log, "QV_Canvas/HomePanel/QV_LogOutButton")["activeInHierarchy"], false);
}

TEST_F(FpsgameServicesTest, WithNoHostEveryElementStaysWithItsCaptionAndTheFailuresAreLogged) {
  const std::string log =
      Run(std::string(R"({"at":0.5,"dump":"object:)") + kMail +
              R"("})"
              "\n" +
              R"({"at":0.5,"dump":"object:QV_Canvas/HomePanel/QV_LogOutButton/Text"})"
              "\n"
              R"({"at":0.6,"quit":true})"
              "\n",
          "--host none");
  EXPECT_THAT(log, HasSubstr("接口：SetEmail()没有实现"));
  EXPECT_THAT(
      log,
      HasSubstr(
          "接口：SetPolicy(String GameObjectName,String Method,String CallbackValue)没有实现"));
  // Searched without an object name, so a hide message for some other element fails the test as
  // well.
  EXPECT_THAT(log, Not(HasSubstr("隐藏")));
  EXPECT_EQ(Dumped(log, kMail, "TextLabel")["text"], "客服邮箱：1234567890@fpsgame.example.com");
  EXPECT_EQ(Dumped(log, "QV_Canvas/HomePanel/QV_LogOutButton/Text", "TextLabel")["text"],
            "注销账号");
}

TEST_F(FpsgameServicesTest, EveryLevelHasTheMenuOnMAndTheScreenshotKey) {
  // The dumps come a second after the menu key, when the panel must be at its open position. The
  // script has no quit line: its last step is the click on Quit, and Run() still demands exit
  // status 0.
  for (const char* level : {"BackHouse", "MiGong", "Game"}) {
    SCOPED_TRACE(level);
    const std::string log = Run(R"({"at":0.5,"key":"m","down":true}
{"at":0.6,"key":"m","down":false}
{"at":1.5,"dump":"object:SlideMenu/Panel"}
{"at":1.5,"dump":"object:Player"}
{"at":1.6,"key":"0","down":true}
{"at":1.7,"key":"0","down":false}
{"at":1.8,"click":"SlideMenu/Panel/Community"}
{"at":1.9,"click":"SlideMenu/Panel/Quit"}
)",
                                std::string("--scene ") + level);
    EXPECT_EQ(Dumped(log, "SlideMenu/Panel", "LayoutRect")["anchoredPosition"],
              nlohmann::json::parse("[-1, 0]"));
    EXPECT_EQ(Dumped(log, "Player", "PlayerInput")["enabled"], false);
    // Headless there is no window to capture, so the key is proved by the skip message and by the
    // path it names in the data directory.
    EXPECT_THAT(log, HasSubstr("screenshot skipped (no window): " + (dir_ / "scr.png").string()));
    EXPECT_THAT(log, HasSubstr("application: open https://fpsgame.example.com/community"));
    EXPECT_THAT(log, HasSubstr("application: quit requested"));
  }
}

// Escape, which is also the phone's back key: in a level it opens the pause panel and
// closes it, on the start menu it asks the host for its exit flow, on the boot screen it
// does nothing.
TEST_F(FpsgameServicesTest, EscapePausesALevelAsksForTheExitOnTheMenuAndIsIgnoredAtBoot) {
  struct Screen {
    const char* scene;
    int exitRequests;
    bool pauses;
  } screens[] = {{"Boot", 0, false},
                 {"Start", 2, false},
                 {"BackHouse", 0, true},
                 {"Game", 0, true}};  // two presses
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.scene);
    // Gives an empty string for screens that do not pause, so their script asks for no dump at
    // all.
    auto dumpAt = [&](const char* at) {
      return screen.pauses ? std::string(R"({"at":)") + at +
                                 R"(,"dump":"object:MatchCanvas/PausePanel"})" + "\n"
                           : std::string();
    };
    // The order is press at 0.5, dump at 0.7, press at 0.9, dump at 1.1; --seconds ends the run at
    // 1.3, after the second dump.
    const std::string log = Run(R"({"at":0.5,"key":"escape","down":true}
{"at":0.55,"key":"escape","down":false}
)" + dumpAt("0.7") + R"({"at":0.9,"key":"escape","down":true}
{"at":0.95,"key":"escape","down":false}
)" + dumpAt("1.1"),
                                std::string("--seconds 1.3 --scene ") + screen.scene);
    int exits = 0;
    // The comparison adds 0 or 1. BackHouse expects 0 right after Start expects 2, so this counts
    // on each run beginning its host log anew.
    for (const nlohmann::json& call : HostLog()) exits += call["method"] == "ShowADOnExit";
    EXPECT_EQ(exits, screen.exitRequests);
    const size_t first = log.find("dump object:MatchCanvas/PausePanel ");
    if (!screen.pauses) {
      EXPECT_EQ(first, std::string::npos) << "no pause panel on this screen";
      continue;
    }
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(DumpedObject(log, "MatchCanvas/PausePanel")["active"], true)
        << "the first press opens";
    // Starting one character into the first match hides that marker from the search, so
    // DumpedObject() finds the second dump.
    const std::string after = log.substr(first + 1);
    EXPECT_EQ(DumpedObject(after, "MatchCanvas/PausePanel")["active"], false)
        << "the second closes";
  }
}

}  // namespace

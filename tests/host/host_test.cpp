#include "platform/host/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/automation.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_call_log.h"
#include "tests/host/recorder.h"

namespace engine {
namespace {

using hosttest::MakeRecorder;
using hosttest::Recorder;

// Seconds of simulated real time until the recorder got its first value; -1 if never.
double SecondsUntilAnswer(Engine& e, Recorder& r, double limit) {
  // Both the limit and the result count from the engine's start, not from the request: a
  // one-second video requested at 0.1 s answers at about 1.1 s.
  while (e.time().realtimeSinceStartup < limit) {
    e.RunFrame(e.options().fixedFrameDt);
    if (!r.values.empty()) return e.time().realtimeSinceStartup;
  }
  return -1;
}

TEST(DesktopHost, RewardedVideoCompletesAfterTheConfiguredRealTime) {
  Engine e;
  Recorder& r = MakeRecorder(e);
  Host& host = Host::Install(e, std::make_unique<DesktopHost>(e.log(), Host::PostTo(e), 1.0));
  e.RunFrames(6);  // requested at 0.1 s
  ASSERT_TRUE(host.Call("ShowVideo", {"Recorder", "Got", "奖励"}).ok);
  EXPECT_TRUE(e.log().Contains("host: ShowVideo(\"Recorder\", \"Got\", \"奖励\")"));

  const double at = SecondsUntilAnswer(e, r, 5);
  // Posted by the first frame at or past 1.1 s, delivered at the start of the next one.
  EXPECT_NEAR(at, 1.1 + e.options().fixedFrameDt, 1e-5);
  EXPECT_EQ(r.values, std::vector<std::string>{"奖励"});
  // Twice the video's length again, long enough for a wrongly repeated completion to show.
  e.RunSeconds(2);
  EXPECT_EQ(r.values.size(), 1u) << "a video completes once";
}

TEST(DesktopHost, SettingRequestsAndUnconfiguredVideosGetNoAnswer) {
  Engine e;
  Recorder& r = MakeRecorder(e);
  // Headless without --auto-reward: the video never completes by itself.
  Host& host =
      Host::Install(e, std::make_unique<DesktopHost>(e.log(), Host::PostTo(e), std::nullopt));
  // An ok result means only that the host took the call. Whether an answer follows is a separate
  // matter, tested by the wait below.
  EXPECT_TRUE(host.Call("ShowVideo", {"Recorder", "Got", ""}).ok);
  EXPECT_TRUE(host.Call("SetEmail", {"Recorder", "Got", ""}).ok);
  EXPECT_TRUE(host.Call("ShowOPPO").ok);
  EXPECT_EQ(SecondsUntilAnswer(e, r, 10), -1);
  EXPECT_TRUE(e.log().Contains("host: ShowOPPO()"));
}

TEST(DesktopHost, SettingRequestsAreAnsweredAtOnceFromItsAnswersFile) {
  Engine e;
  Recorder& r = MakeRecorder(e);
  // Kept as a DesktopHost until the answers are set, because Install takes ownership and gives
  // back only a Host.
  auto bridge = std::make_unique<DesktopHost>(e.log(), Host::PostTo(e), std::nullopt);
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("fpsgame-answers-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "answers.json") << R"({"SetZhuxiao": "-1", "SetEmail": "kefu"})";
  bridge->SetSettingAnswers(DesktopHost::LoadSettingAnswers(dir / "answers.json"));
  Host& host = Host::Install(e, std::move(bridge));
  // Each request names the object and method to answer; one without an answer waits for ever.
  EXPECT_TRUE(host.Call("SetPolicy", {"Recorder", "Got", "1"}).ok);
  EXPECT_TRUE(host.Call("SetZhuxiao", {"Recorder", "Got", "1"}).ok);
  EXPECT_TRUE(host.Call("SetEmail", {"Recorder", "Got", "1234567890"}).ok);
  // No frame has run before the calls. The first frame posts the answers and the second delivers
  // them, the same one-frame gap as for a video.
  EXPECT_NEAR(SecondsUntilAnswer(e, r, 5), 2 * e.options().fixedFrameDt, 1e-5);
  e.RunSeconds(1);
  // The answers arrive in the order of the requests. SetPolicy has no entry in the file and leaves
  // no gap or empty value.
  EXPECT_EQ(r.values, (std::vector<std::string>{"-1", "kefu"}));
  EXPECT_TRUE(e.log().Contains("host: answers Recorder.Got(\"kefu\")"));
  // No file: no answers.
  EXPECT_TRUE(DesktopHost::LoadSettingAnswers(dir / "absent.json").empty());

  const struct {
    const char* text;
    const char* reason;
  } bad[] = {{"{", "parse error"},
             {R"(["SetEmail"])", "expected an object"},
             {R"({"SetEmail": 5})", "the answer to \"SetEmail\" must be a string"},
             {R"({"ShowVideo": "x"})", "\"ShowVideo\" is not a setting request"}};
  for (const auto& b : bad) {
    // Opening the file truncates it, so each case replaces the text of the one before.
    std::ofstream(dir / "bad.json") << b.text;
    try {
      DesktopHost::LoadSettingAnswers(dir / "bad.json");
      ADD_FAILURE() << b.text;
    } catch (const std::runtime_error& ex) {
      // The error must name both the reason and the file, so that whoever wrote the answers can
      // find the mistake.
      EXPECT_NE(std::string(ex.what()).find(b.reason), std::string::npos) << ex.what();
      EXPECT_NE(std::string(ex.what()).find("bad.json"), std::string::npos) << ex.what();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Host, FailuresAreReportedToTheCallerAndLoggedWithTheirReason) {
  {
    Engine e;
    Host& host = Host::Install(e, MakeNoHost());
    const HostCallResult none = host.Call("ShowOPPO");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.reason, "no host activity");
    EXPECT_TRUE(e.log().Contains("host: ShowOPPO() failed: no host activity"));
  }
  Engine e;  // one host an engine
  Host& desktop = Host::Install(e, std::make_unique<DesktopHost>(e.log(), Host::PostTo(e), 1.0));
  EXPECT_FALSE(desktop.Call("ShowAD", {"a", "b", "c", "d"}).ok) << "at most three arguments";
}

// A line that is not valid JSON makes parse throw, which fails the calling test. A missing file
// gives an empty list.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(HostCallLog, WritesOneLinePerCallWhateverTheBridgeAnswers) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("host-log-" + std::to_string(::getpid()) + ".jsonl");
  {
    // The engine is destroyed at the end of this block, before the file is read back.
    Engine e;
    Host& host = Host::Install(e, std::make_unique<HostCallLog>(MakeNoHost(), file, [&e] {
                                 return e.time().realtimeSinceStartup;
                               }));
    // 30 frames at 60 a second put the clock at 0.5, the "t" expected in the first line. The 30
    // after the first call make it 1.0 for the second.
    e.RunFrames(30);
    EXPECT_FALSE(host.Call("ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}).ok);
    e.RunFrames(30);
    host.Call("ShowAD", {"中文 \xF0\x9F\x98\x80"});
    // The byte 0xFF cannot occur in UTF-8, so it must be replaced by U+FFFD, the bytes EF BF BD,
    // before it can be written as JSON.
    host.Call("Broken", {"\xFF"});
  }
  std::ifstream raw(file);
  std::string first;
  std::getline(raw, first);
  // Compared as raw text, which also fixes the key order and the compact form that readers of the
  // log see. The other lines are compared after parsing.
  EXPECT_EQ(first,
            R"({"t":0.5,"method":"ShowVideo","args":["QV_RewardManager","RewardCallBack",""]})");

  const auto lines = ReadJsonLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["t"], 1.0);
  EXPECT_EQ(lines[1]["args"][0], "中文 \xF0\x9F\x98\x80");
  EXPECT_EQ(lines[2]["args"][0], "\xEF\xBF\xBD") << "bad UTF-8 is replaced, the line still written";
  std::filesystem::remove(file);
}

TEST(HostCallLog, AnUnwritableFileIsAClearError) {
  Engine e;
  // The constructor itself must throw, so a bad path is noticed at start-up and not at the first
  // call.
  EXPECT_THROW(HostCallLog(MakeNoHost(), "/nonexistent-folder/h.jsonl", [] { return 0.0; }),
               std::runtime_error);
}

TEST(HostCommand, QueuesAMessageForTheNextFrameAsTheHostWould) {
  Engine e;
  Recorder& r = MakeRecorder(e, "QV_RewardManager");
  Automation& automation = Automation::Install(e);
  // Adds the "host" command that the scripts below use, so it has to come before the first Run.
  AddHostCommand(e);
  automation.Run(
      Json::parse(R"({"at":0,"host":{"object":"QV_RewardManager","method":"Got","value":"v"}})"));
  // Leaving out "value" delivers an empty string, while "object" and "method" are required, as the
  // bad scripts below show.
  automation.Run(Json::parse(R"({"at":0,"host":{"object":"QV_RewardManager","method":"Got"}})"));
  EXPECT_TRUE(r.values.empty()) << "host answers wait for the next frame";
  e.RunFrame(e.options().fixedFrameDt);
  EXPECT_EQ(r.values, (std::vector<std::string>{"v", ""}));

  for (const char* bad : {R"({"host":{"method":"Got"}})", R"({"host":{"object":"O","method":1}})",
                          R"({"host":"x"})"}) {
    SCOPED_TRACE(bad);
    // A malformed command fails in Run itself, before any message is queued: here a missing
    // object, a method that is not text, and a host entry that is not an object.
    EXPECT_THROW(automation.Run(Json::parse(bad)), ScriptError);
  }
}

}  // namespace
}  // namespace engine

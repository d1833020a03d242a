// The rewarded-video round trip through the real fpsgame binary, headless, driven by an
// automation script: the request reaches the host log, the host's answer grants the reward.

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

// A file that can't be opened gives an empty string, not an error, so a test that looks for the
// absence of a text should also check something that must be there.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FpsgameRewardTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run side by side in separate folders.
  // Leftovers under the same name are cleared first, so an old log can't satisfy a test.
  FpsgameRewardTest() {
    dir_ = fs::temp_directory_path() /
           ("fpsgame-reward-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~FpsgameRewardTest() override { fs::remove_all(dir_); }

  // Runs fpsgame headless on the fixture content with `script`; returns its exit code.
  int Run(const std::string& script, const std::string& extraOptions) {
    // The temporary stream is closed at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(dir_ / "script.jsonl") << script;
    // The shell splits this line: paths stand in single quotes and so must not contain one, while
    // extraOptions is left bare to hold several options. Runs within one test share the folder and
    // its data.
    const std::string command =
        std::string(FPS_TEST_EMULATOR "'") + FPS_GAME_BINARY + "' --headless --content '" +
        FPS_ADS_FIXTURES + "/content' --data-dir '" + dir_.string() + "' --script '" +
        (dir_ / "script.jsonl").string() + "' --host-log '" + (dir_ / "h.jsonl").string() +
        "' --log '" + (dir_ / "log.txt").string() + "' " + extraOptions + " > '" +
        (dir_ / "stdout.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. The -1 for an abnormal end can't be
    // mistaken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // One JSON value per line, in the order of the calls. A missing file gives an empty list; a line
  // that isn't JSON throws and fails the test.
  std::vector<nlohmann::json> HostLog() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir_ / "h.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  std::string Log() const { return ReadFile(dir_ / "log.txt"); }

  fs::path dir_;
};

// Each script step ends in its own newline, so steps can be joined as they are.
const char* const kRequest =
    R"({"at":0.5,"call":{"object":"RewardProbe","component":"QVRewardProbe","method":"RequestVideo"}})"
    "\n";
const char* const kQuit = R"({"at":3,"quit":true})"
                          "\n";

// A video requested at 0.5 s, the host's reward message at 1 s, the end at 3 s.
std::string RequestRewardAndQuit() {
  return std::string(kRequest) +
         R"({"at":1,"host":{"object":"QV_RewardManager","method":"RewardCallBack","value":""}})"
         "\n" +
         kQuit;
}

TEST_F(FpsgameRewardTest, TheHostMessageGrantsTheRequestedReward) {
  const std::string script = RequestRewardAndQuit();
  ASSERT_EQ(Run(script, ""), 0) << ReadFile(dir_ / "stdout.txt");
  const auto calls = HostLog();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["method"], "ShowVideo");
  EXPECT_EQ(calls[0]["args"], nlohmann::json::parse(R"(["QV_RewardManager","RewardCallBack",""])"));
  // The tolerance of 0.02 s is a little more than one frame at 60 a second, since the request goes
  // out on a frame and not exactly at 0.5 s.
  EXPECT_NEAR(calls[0]["t"].get<double>(), 0.5, 0.02);
  const std::string log = Log();
  EXPECT_NE(log.find("激励管理器已就绪"), std::string::npos) << log;
  EXPECT_NE(log.find("激励视频奖励：RewardProbe 第1次"), std::string::npos) << log;
  EXPECT_EQ(log.find("接口："), std::string::npos) << log;
}

TEST_F(FpsgameRewardTest, TheDesktopHostCompletesTheVideoByItselfWhenAsked) {
  // No host message in this script: the request at 0.5 s plus the 0.5 s delay brings the reward at
  // about 1 s, well before the end at 3 s.
  ASSERT_EQ(Run(std::string(kRequest) + kQuit, "--auto-reward 0.5"), 0)
      << ReadFile(dir_ / "stdout.txt");
  EXPECT_NE(Log().find("激励视频奖励：RewardProbe 第1次"), std::string::npos) << Log();

  // Headless without --auto-reward, no video completes.
  ASSERT_EQ(Run(std::string(kRequest) + kQuit, ""), 0);
  EXPECT_EQ(Log().find("激励视频奖励已发放"), std::string::npos) << Log();
}

TEST_F(FpsgameRewardTest, WithNoHostTheRequestIsLoggedAndFails) {
  // The exit code is still 0: a request that fails is logged and the game runs on to its scripted
  // end.
  ASSERT_EQ(Run(std::string(kRequest) + kQuit, "--host none"), 0) << ReadFile(dir_ / "stdout.txt");
  ASSERT_EQ(HostLog().size(), 1u) << "the call log records every call, failed ones too";
  EXPECT_NE(
      Log().find(
          "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"),
      std::string::npos)
      << Log();
}

#ifdef FPS_JVM_TESTS
// Built just where FPS_JVM_TESTS is defined. The reward still comes from the script's host message
// at 1 s; what changes is the host that takes the request.
TEST_F(FpsgameRewardTest, TheJvmHostTakesTheSameRoundTrip) {
  const std::string script = RequestRewardAndQuit();
  ASSERT_EQ(Run(script, "--host jvm"), 0) << ReadFile(dir_ / "stdout.txt");
  ASSERT_EQ(HostLog().size(), 1u);
  EXPECT_EQ(Log().find("接口："), std::string::npos) << "the stand-in activity declares ShowVideo";
  EXPECT_NE(Log().find("激励视频奖励：RewardProbe 第1次"), std::string::npos) << Log();
}
#endif

}  // namespace

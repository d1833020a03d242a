// The JNI bridge against a real JVM (-Xcheck:jni) and the stand-in activity
// fpsgame.host.DesktopHostActivity. Every test fails on any warning the JVM prints.

#include <gtest/gtest.h>
#include <jvmti.h>

#include <mutex>
#include <thread>

#include "platform/host/desktop_jvm.h"
#include "platform/host/host.h"
#include "publisher/ads/ads_module.h"
#include "publisher/ads/qv_ad_manager.h"
#include "tests/host/recorder.h"

namespace engine {
namespace {

using hosttest::MakeRecorder;
using hosttest::Recorder;

constexpr DesktopJvmOptions kChecked{true, true};

// Collects answers as they arrive, on whatever thread Java calls from.
class Answers {
 public:
  HostAnswerSink Sink() {
    return [this](Message m) {
      std::lock_guard lock(mutex_);
      messages_.push_back(std::move(m));
    };
  }
  std::vector<Message> Take() {
    std::lock_guard lock(mutex_);
    std::vector<Message> out;
    out.swap(messages_);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
};

// The JNI local references the calling thread holds, counted by a walk of the heap's roots
// through the JVM's tool interface: a count that does not depend on what checked JNI warns
// about (newer Java 17 updates no longer report a thread past its local capacity).
int LocalReferencesOfThisThread(JavaVM& vm, JNIEnv& env) {
  jvmtiEnv* tool = nullptr;
  if (vm.GetEnv(reinterpret_cast<void**>(&tool), JVMTI_VERSION_1_2) != JNI_OK || !tool) {
    ADD_FAILURE() << "the Java VM has no tool interface";
    return -1;
  }
  jvmtiCapabilities wanted{};
  wanted.can_tag_objects = 1;
  if (tool->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) {
    ADD_FAILURE() << "the Java VM cannot tag objects";
    return -1;
  }
  constexpr jlong kThisThread = 0x7e57;
  jthread self = nullptr;
  tool->GetCurrentThread(&self);
  tool->SetTag(self, kThisThread);
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind,
                                         const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                                         jlong*, jlong*, jint, void* count) -> jint {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info->jni_local.thread_tag == kThisThread)
      ++*static_cast<int*>(count);
    return 0;  // roots only: nothing past them needs visiting
  };
  int count = 0;
  const jvmtiError walked = tool->FollowReferences(0, nullptr, nullptr, &callbacks, &count);
  tool->SetTag(self, 0);
  env.DeleteLocalRef(self);
  tool->DisposeEnvironment();
  EXPECT_EQ(walked, JVMTI_ERROR_NONE);
  return count - 1;  // the thread object asked for above
}

class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vm_ = &DesktopJvm::Start(kChecked);
    host_ = DesktopJvm::MakeHost(answers_.Sink(), kChecked);
    DesktopJvm::TakeOutput();
  }
  void TearDown() override {
    host_.reset();
    const std::string output = DesktopJvm::TakeOutput();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
  }
  JNIEnv& Env() { return *AttachedEnv(*vm_); }

  // The stand-in's recorded calls, fields split at its separator.
  std::vector<std::vector<std::string>> RecordedCalls() {
    EXPECT_TRUE(host_->Call("ReportCalls", {"Test", "Call"}).ok);
    std::vector<std::vector<std::string>> calls;
    for (const Message& m : answers_.Take()) {
      std::vector<std::string> fields{""};
      for (char c : m.value) {
        if (c == '\x1f')
          fields.emplace_back();
        else
          fields.back() += c;
      }
      calls.push_back(fields);
    }
    return calls;
  }

  JavaVM* vm_ = nullptr;
  Answers answers_;
  std::unique_ptr<JniHost> host_;
};

TEST_F(JniHostTest, TextCrossesToJavaAndBackExactly) {
  struct Case {
    const char* label;
    std::string text;
    std::string javaCodePoints;  // what Java must have received
    std::string back;            // what must come back
  };
  const std::vector<Case> cases = {
      {"empty", "", "", ""},
      {"chinese", "激励视频", "6fc0 52b1 89c6 9891", "激励视频"},
      {"outside the basic plane", "奖\xF0\x9F\x98\x80\xF0\xA0\x80\x80", "5956 1f600 20000",
       "奖\xF0\x9F\x98\x80\xF0\xA0\x80\x80"},
      {"embedded zero", std::string("a\0b", 3), "61 0 62", std::string("a\0b", 3)},
      {"malformed UTF-8", "x\xFF", "78 fffd", "x\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(host_->Call("CodePoints", {"Test", "Cp", c.text}).ok);
    ASSERT_TRUE(host_->Call("Echo", {c.text, "Echo", c.text}).ok);
    const std::vector<Message> got = answers_.Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, c.javaCodePoints);
    EXPECT_EQ(got[1].object, c.back);
    EXPECT_EQ(got[1].value, c.back);
  }
  ASSERT_TRUE(
      host_->Call("ShowVideo", {"QV_RewardManager", "RewardCallBack", "金币\xF0\x9F\x92\xB0"}).ok);
  EXPECT_EQ(RecordedCalls(),
            (std::vector<std::vector<std::string>>{
                {"ShowVideo", "QV_RewardManager", "RewardCallBack", "金币\xF0\x9F\x92\xB0"}}));
}

TEST_F(JniHostTest, FailuresAreReportedAndLeaveNoPendingException) {
  struct Case {
    const char* label;
    std::string method;
    std::vector<std::string> args;
    std::string reasonPart;
  };
  const std::vector<Case> cases = {
      {"missing method", "ShowNothing", {}, "no method ShowNothing()V"},
      {"wrong argument count", "ShowOPPO", {"x"}, "ShowOPPO(Ljava/lang/String;)V"},
      {"host raised an exception",
       "Fail",
       {},
       "java.lang.IllegalStateException: the host could not show it"},
      {"not a method name", "java.lang.Object.wait", {}, "not a Java method name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HostCallResult r = host_->Call(c.method, c.args);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
    EXPECT_FALSE(Env().ExceptionCheck());
  }
  // A failed lookup is not cached as a success, and the bridge still works.
  EXPECT_FALSE(host_->Call("ShowNothing", {}).ok);
  EXPECT_TRUE(host_->Call("ShowOPPO", {}).ok);
  EXPECT_EQ(RecordedCalls(), (std::vector<std::vector<std::string>>{{"ShowOPPO"}}));
}

TEST_F(JniHostTest, HundredThousandCallsLeaveNoLocalReferences) {
  JNIEnv& env = Env();
  const int before = LocalReferencesOfThisThread(*vm_, env);
  ASSERT_GE(before, 0);
  for (int i = 0; i < 100000; ++i) {
    const HostCallResult r = i % 2
                                 ? host_->Call("ShowOPPO", {})
                                 : host_->Call("SetEmail", {"QV_EmailManager", "setEmail", "邮箱"});
    ASSERT_TRUE(r.ok) << i;
  }
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(host_->Call(i % 2 ? "Fail" : "ShowNothing", {}).ok);
  EXPECT_EQ(LocalReferencesOfThisThread(*vm_, env), before);
  std::string output = DesktopJvm::TakeOutput();
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

  // The stand-in keeps the newest thousand calls of a long run, and says how many it let go.
  const auto calls = RecordedCalls();
  ASSERT_EQ(calls.size(), 1001u);
  EXPECT_EQ(calls.front(), (std::vector<std::string>{"Dropped", "99000"}));
  EXPECT_EQ(calls.back(), (std::vector<std::string>{"ShowOPPO"}));

  // The count itself works: 40 references held at once are counted, and freed again.
  const int idle = LocalReferencesOfThisThread(*vm_, env);
  std::vector<jobject> held;
  for (int i = 0; i < 40; ++i) held.push_back(env.NewStringUTF("held"));
  EXPECT_EQ(LocalReferencesOfThisThread(*vm_, env), idle + 40);
  for (jobject o : held) env.DeleteLocalRef(o);
  EXPECT_EQ(LocalReferencesOfThisThread(*vm_, env), idle);
  DesktopJvm::TakeOutput();  // older Java 17 updates warn of the 40 held on purpose
}

TEST_F(JniHostTest, AnswersFromOtherThreadsArriveOnTheMainThread) {
  Engine e;
  Recorder& r = MakeRecorder(e);
  Host& host = Host::Install(e, DesktopJvm::MakeHost(Host::PostTo(e), kChecked));

  ASSERT_TRUE(host.Call("EchoFromThread", {"Recorder", "Got", "来自 Java 线程"}).ok);
  // A native thread that the VM has never seen is attached for its call.
  std::thread native([&host] { EXPECT_TRUE(host.Call("Echo", {"Recorder", "Got", "native"}).ok); });
  native.join();
  EXPECT_TRUE(r.values.empty()) << "answers wait for the next frame";

  e.RunFrame(e.options().fixedFrameDt);
  EXPECT_EQ(r.values, (std::vector<std::string>{"来自 Java 线程", "native"}));
  for (std::thread::id id : r.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(JniHostTest, AdManagersReachTheActivityAndTheRewardComesBack) {
  Engine e;
  publisher::RegisterAdsTypes(e.types());
  Recorder& r = MakeRecorder(e);
  Host& host = Host::Install(e, DesktopJvm::MakeHost(Host::PostTo(e), kChecked));
  int rewards = 0;
  publisher::QVADManager::ShowTestTable();
  publisher::QVADManager::ShowVideo = [&rewards] { ++rewards; };
  ASSERT_TRUE(host.Call("FinishVideo").ok);  // the user watched it to the end
  e.RunFrames(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(e.log().Contains("接口："));

  ASSERT_TRUE(host.Call("ReportCalls", {"Recorder", "Got"}).ok);
  e.RunFrame(e.options().fixedFrameDt);
  EXPECT_EQ(r.values,
            (std::vector<std::string>{"ShowTestChaPing",
                                      "ShowVideo\x1fQV_RewardManager\x1fRewardCallBack\x1f"}));
}

// What an Android run installs: a bridge over the activity object and the environment the
// glue hands over, here the stand-in's. Without either, every call fails (and is logged
// by its caller) rather than the game failing to start.
TEST_F(JniHostTest, ActivityHostCallsTheActivityAndTakesItsAnswers) {
  std::unique_ptr<HostBridge> phone = MakeActivityHost(&Env(), host_->activity(), answers_.Sink());
  ASSERT_TRUE(phone->Call("Echo", {"Recorder", "Got", "从手机"}).ok);
  const std::vector<Message> got = answers_.Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].value, "从手机");
  ASSERT_TRUE(phone->Call("ShowVIVO", {}).ok);
  EXPECT_EQ(RecordedCalls(), (std::vector<std::vector<std::string>>{{"ShowVIVO"}}));

  for (auto [env, activity] : {std::pair<JNIEnv*, jobject>{nullptr, host_->activity()},
                               std::pair<JNIEnv*, jobject>{&Env(), nullptr}})
    EXPECT_FALSE(MakeActivityHost(env, activity, answers_.Sink())->Call("ShowVIVO", {}).ok);
  EXPECT_TRUE(RecordedCalls().empty());
}

}  // namespace
}  // namespace engine

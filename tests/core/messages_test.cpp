// Named messages, calls by name and static events.

#include <gtest/gtest.h>

#include <thread>

#include "core/recorder.h"

using testing_support::Recorder;

namespace {

// The fixture holds one active object with a Recorder. The type is registered before the component
// is added, so that "Ping" and "Echo" can be found by name.
struct MessagesTest : ::testing::Test {
  engine::Engine e;
  void SetUp() override {
    Recorder::Register(e.types());
    e.CreateObject("Target").AddComponent<Recorder>();
    e.RunFrames(1);
    // Wipes the hook lines of the warm-up frame, so that positions such as lines[0] count from the
    // test's own actions.
    e.log().ClearCaptured();
  }
};

TEST_F(MessagesTest, ReachOnlyRegisteredHandlers) {
  EXPECT_TRUE(e.Deliver({"Target", "Echo", "hi"}));
  // Ping takes no parameter; text sent along with it is dropped and the message still counts as
  // delivered.
  EXPECT_TRUE(e.Deliver({"Target", "Ping", "ignored"}));
  EXPECT_TRUE(e.log().Contains("Target.Echo(hi)"));
  EXPECT_TRUE(e.log().Contains("Target.Ping"));

  // Anything else is logged and dropped.
  EXPECT_FALSE(e.Deliver({"Target", "OnDestroyed", ""}));
  EXPECT_FALSE(e.Deliver({"Nobody", "Echo", "x"}));
  EXPECT_TRUE(e.log().Contains("no handler 'OnDestroyed'"));
  EXPECT_TRUE(e.log().Contains("no active object named 'Nobody'"));
}

TEST_F(MessagesTest, HiddenObjectsDoNotReceive) {
  e.Find("Target")->SetActive(false);
  EXPECT_FALSE(e.Deliver({"Target", "Ping", ""}));
}

TEST_F(MessagesTest, PostedFromAnotherThreadArriveAtTheStartOfTheNextFrame) {
  std::thread sender([this] {
    for (int i = 0; i < 3; ++i) e.PostMessage({"Target", "Echo", std::to_string(i)});
  });
  sender.join();
  // After the join all three posts have been made, so an empty result here shows that posting only
  // queues a message.
  EXPECT_FALSE(e.log().Contains("Echo"));
  e.RunFrames(1);
  const auto& lines = e.log().captured();
  // Three echoes and at least one hook line; the fatal check guards the indexing below.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Target.Echo(0)");
  EXPECT_EQ(lines[2], "Target.Echo(2)");
  EXPECT_EQ(lines[3], "Target.every") << "messages come before the frame hooks";
}

TEST_F(MessagesTest, InvokeChecksTheArgumentKind) {
  Recorder* r = e.Find("Target")->GetComponent<Recorder>();
  EXPECT_TRUE(e.Invoke(*r, "Echo", engine::Value("a")));
  EXPECT_FALSE(e.Invoke(*r, "Echo", engine::Value(3)));
  EXPECT_FALSE(e.Invoke(*r, "Missing"));
}

TEST(EventTest, HandlersMayRemoveThemselvesAndAddOthersWhileRaised) {
  engine::Event<int> ev;
  std::vector<std::string> calls;
  engine::EventHandle first, second;
  // The handler captures the handle by reference because Add assigns it only after the lambda has
  // been built.
  first = ev.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    ev.Remove(first);
    ev.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
  });
  second = ev.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
  ev.Raise(1);
  ev.Raise(2);
  // Raise(1) calls first and second; the handler added meanwhile has to wait. Raise(2) calls
  // second, then the added one, in order of adding.
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1", "second2", "added2"}));
  ev.Remove(second);
  EXPECT_EQ(ev.size(), 1u);
}

}  // namespace

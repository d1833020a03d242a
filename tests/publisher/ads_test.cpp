/*
 * Drives the ad and rewarded video managers through their static entry points and checks the exact
 * host calls and log lines that follow. Assigning a function to QVADManager::ShowVideo stores it
 * as the pending reward and sends the video request; the host answers with a message to the
 * RewardCallBack method of the QV_RewardManager object, and a posted message is handled when a
 * frame runs. Start comes first in each test because the static calls need an engine, and a second
 * Start acts as a restart on the same store folder. TakeCalls empties the recorded list, so each
 * comparison covers only the calls made since the last one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/store/key_value_store.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_reward_manager.h"
#include "publisher/ads/qv_reward_probe.h"
#include "tests/publisher/ads_fixture.h"

namespace adstest {
namespace {

using publisher::QVADManager;
using publisher::QVRewardManager;

// The first two arguments tell the host where to answer. The tests play the host's part by posting
// a message with these same three values.
const HostCall kVideoCall{"ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}};

struct Placement {
  void (*operation)();
  const char* hostMethod;
};

// The operation and the host method share their name except for ShowTestTable, which reaches the
// host as ShowTestChaPing. That is why the expected name is spelled out for each row.
const std::vector<Placement> kPlacements = {
    {&QVADManager::ShowADOnStart, "ShowADOnStart"},
    {&QVADManager::ShowADOnBack, "ShowADOnBack"},
    {&QVADManager::ShowADOnPlay, "ShowADOnPlay"},
    {&QVADManager::ShowADOnFinish, "ShowADOnFinish"},
    {&QVADManager::ShowADOnPause, "ShowADOnPause"},
    {&QVADManager::ShowADOnAnyWhere, "ShowADOnAnyWhere"},
    {&QVADManager::ShowADOnSetting, "ShowADOnSetting"},
    {&QVADManager::ShowOPPO, "ShowOPPO"},
    {&QVADManager::ShowVIVO, "ShowVIVO"},
    {&QVADManager::Show233, "Show233"},
    {&QVADManager::ShowSanXing, "ShowSanXing"},
    {&QVADManager::ShowTestNative, "ShowTestNative"},
    {&QVADManager::ShowTestTable, "ShowTestChaPing"},
    {&QVADManager::ShowADOnExit, "ShowADOnExit"},
};

TEST_F(AdsTest, EveryPlacementCallsItsHostMethod) {
  Start();
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.hostMethod);
    p.operation();
    // The list is taken inside the loop, so a placement that made an extra call fails under its
    // own name.
    EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{{p.hostMethod, {}}}));
  }
  QVADManager::ShowOV();
  EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{{"ShowOPPO", {}}, {"ShowVIVO", {}}}));

  QVADManager::ShowAD("X", "a");
  QVADManager::ShowAD("X", "a", "b");
  QVADManager::ShowAD("X", "a", "b", "c");
  QVADManager::ShowVideoAD("o", "m", "v");
  QVRewardManager::ShowAD("Y", "o", "m", "v");
  // For ShowAD the first argument names the host method and the rest are passed on in order.
  // ShowVideoAD takes only the arguments, as its method is fixed to ShowVideo.
  EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{{"X", {"a"}},
                                                {"X", {"a", "b"}},
                                                {"X", {"a", "b", "c"}},
                                                {"ShowVideo", {"o", "m", "v"}},
                                                {"Y", {"o", "m", "v"}}}));
  // This is the start of the line logged for a call that no host implements, so it must be absent
  // while a host takes the calls.
  EXPECT_FALSE(e().log().Contains("接口："));
}

TEST_F(AdsTest, WithoutAHostEveryCallLogsItsLineAndTheGameGoesOn) {
  Start(engine::MakeNoHost());
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.hostMethod);
    p.operation();
    // The log keeps growing through the loop, but the name is followed directly by "()", so no
    // placement's line can match another's and the count stays at 1.
    EXPECT_EQ(e().log().CountContaining(std::string("接口：") + p.hostMethod + "()没有实现"), 1);
  }
  QVADManager::ShowAD("X", "a");
  QVADManager::ShowAD("X", "a", "b");
  QVADManager::ShowVideoAD("o", "m", "v");
  // With arguments the line lists the parameters in place of the empty brackets, which tells the
  // ShowAD overloads apart.
  EXPECT_TRUE(e().log().Contains("接口：X(String GameObjectName)没有实现"));
  EXPECT_TRUE(e().log().Contains("接口：X(String GameObjectName,String Method)没有实现"));
  EXPECT_TRUE(e().log().Contains(
      "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"));

  // A failed video request keeps its reward pending until the next request replaces it.
  bool rewarded = false;
  QVADManager::ShowVideo = [&rewarded] { rewarded = true; };
  EXPECT_TRUE(QVRewardManager::HasPendingReward());
  // No message has come from a host, so running a frame alone must not pay out the reward.
  Frame();
  EXPECT_FALSE(rewarded);
}

TEST_F(AdsTest, OnlyTheLatestRewardRunsAndOnlyOnce) {
  Start();
  std::vector<std::string> ran;
  QVADManager::ShowVideo = [&ran] { ran.push_back("first"); };
  QVADManager::ShowVideo = [&ran] { ran.push_back("second"); };
  // Replacing the reward does not cancel the earlier request: the host is asked twice, but only
  // the second function is still held.
  EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{kVideoCall, kVideoCall}));
  EXPECT_TRUE(ran.empty()) << "nothing runs before the host's message";

  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});

  // Later messages, with nothing pending, do nothing.
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  // Deliver hands the message over at once, without waiting for a frame, so both routes are
  // checked with nothing pending.
  e().Deliver({"QV_RewardManager", "RewardCallBack", ""});
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_FALSE(QVRewardManager::HasPendingReward());
}

TEST_F(AdsTest, TheReceiverIsMadeOnFirstRequestAndReusedAcrossSceneLoads) {
  Start();
  e().LoadSceneNow("AdsFirst");
  // Loading a level does not make the receiver; the first video request below does.
  EXPECT_EQ(QVRewardManager::Instance(), nullptr);
  EXPECT_EQ(ObjectsNamed("QV_RewardManager"), 0);

  QVADManager::ShowVideo = [] {};
  QVRewardManager* receiver = QVRewardManager::Instance();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->object().name(), "QV_RewardManager");
  // The persistent scene is what lets the receiver, and a reward waiting in it, outlast the level
  // loads further down.
  EXPECT_TRUE(receiver->object().scene()->isPersistent());
  EXPECT_EQ(e().log().CountContaining("激励管理器已就绪"), 1);

  e().LoadSceneNow("AdsSecond");
  e().LoadSceneNow("AdsFirst");
  QVADManager::ShowVideo = [] {};
  EXPECT_EQ(QVRewardManager::Instance(), receiver);
  EXPECT_EQ(ObjectsNamed("QV_RewardManager"), 1);
  // Still one ready line after the second request, so the receiver was reused and not set up
  // again.
  EXPECT_EQ(e().log().CountContaining("激励管理器已就绪"), 1);
  EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{kVideoCall, kVideoCall}));
}

TEST_F(AdsTest, AMisbehavingHostStillGrantsOnceOnTheMainThread) {
  Start();
  // Keeps the thread each grant ran on, so that one list shows both how often and where the reward
  // was run.
  std::vector<std::thread::id> ranOn;
  QVADManager::ShowVideo = [&ranOn] { ranOn.push_back(std::this_thread::get_id()); };

  // The same message several times in one frame, and straight calls from a host thread.
  for (int i = 0; i < 3; ++i) e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  std::thread hostThread([] {
    QVRewardManager::Instance()->RewardCallBack();
    QVRewardManager::Instance()->RewardCallBack();
  });
  // Joining first makes sure both direct calls have finished. The empty list after it shows that a
  // call from another thread runs nothing by itself and leaves the grant to the next frame.
  hostThread.join();
  EXPECT_TRUE(ranOn.empty());
  Frame();
  // A second frame, so that a repeated grant put off by one frame would show up as well.
  Frame();
  // Three posted messages and two direct calls, five signals in all, pay out one reward.
  ASSERT_EQ(ranOn.size(), 1u);
  EXPECT_EQ(ranOn[0], std::this_thread::get_id());
}

TEST_F(AdsTest, ARequestMadeInsideARewardKeepsItsRewardForALaterMessage) {
  Start();
  std::vector<std::string> ran;
  QVADManager::ShowVideo = [&ran] {
    ran.push_back("first");
    // This runs while the first reward is being granted. The inner function captures the test's
    // own list by reference, so it stays valid after the outer function has been replaced.
    QVADManager::ShowVideo = [&ran] { ran.push_back("second"); };
  };
  // A host that repeats its message must not pay out the request made during the grant.
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  // Both messages are waiting when the frame starts. The first pays out "first", which leaves
  // "second" pending, and the other one must not touch it.
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  EXPECT_TRUE(QVRewardManager::HasPendingReward());

  // A message that comes in a later frame counts as the answer to the second request.
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AdsTest, ARewardAfterTheRequesterIsGoneRunsAndSkipsWhatNoLongerExists) {
  Start();
  e().LoadSceneNow("AdsFirst");
  auto* probe = e().Find("RewardProbe")->GetComponent<publisher::QVRewardProbe>();
  probe->RequestVideo();
  // Delivered directly, so the reward has already run when the next line reads the counter.
  e().Deliver({"QV_RewardManager", "RewardCallBack", ""});
  EXPECT_EQ(probe->rewards, 1);
  EXPECT_TRUE(e().log().Contains("激励视频奖励：RewardProbe 第1次"));

  probe->RequestVideo();
  // The probe goes away with its level while its reward is still pending. The pointer must not be
  // used from here on, which is why the remaining checks read the log.
  e().LoadSceneNow("AdsSecond");
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  // The granted line appears for both rewards, the second included: the reward still runs and only
  // leaves out the part that needs the missing object.
  EXPECT_EQ(e().log().CountContaining("激励视频奖励已发放：RewardProbe"), 2);
  EXPECT_TRUE(e().log().Contains("激励视频奖励：RewardProbe 已不在，跳过"));
}

TEST_F(AdsTest, ShowOVCountsItsCallsAcrossRestarts) {
  struct Case {
    int clickNum;
    std::vector<bool> requests;  // per call; the game restarts after the 4th
  };
  const std::vector<Case> cases = {
      {2, {false, false, true, false, false, true, false, false, true}},
      {0, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("clickNum " + std::to_string(c.clickNum));
    // Start keeps the store folder, so each case needs a key of its own to begin from zero.
    const std::string key = "OV_CLICKS_" + std::to_string(c.clickNum);
    Start();
    for (size_t call = 0; call < c.requests.size(); ++call) {
      if (call == 4) Start();
      QVADManager::ShowOV(key, c.clickNum);
      const std::vector<HostCall> expected =
          c.requests[call] ? std::vector<HostCall>{{"ShowOPPO", {}}, {"ShowVIVO", {}}}
                           : std::vector<HostCall>{};
      EXPECT_EQ(TakeCalls(), expected) << "call " << call + 1;
    }
  }
  // Keys count apart; a key with SQL in it is only a key.
  Start();
  QVADManager::ShowOV("x'); DROP TABLE kv; --", 5);
  EXPECT_EQ(engine::KeyValueStore::Of(e())->GetInt("x'); DROP TABLE kv; --"), 1);
  // The ninth call of the first case showed the ads and so put this count back to 0; the call with
  // the other key has not changed it.
  EXPECT_EQ(engine::KeyValueStore::Of(e())->GetInt("OV_CLICKS_2"), 0);
}

TEST_F(AdsTest, ASecondADManagerDestroysItselfAndTheFirstStaysRegistered) {
  Start();
  e().LoadSceneNow("AdsFirst");
  QVADManager* first = QVADManager::Instance();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(QVADManager::RegistryAsset(), nullptr);
  EXPECT_TRUE(QVADManager::RegistryAsset()
                  ->ListOf(publisher::ADType::OV都弹广告按钮)
                  ->Contains("StartButton"));
  // Without this the next load would take the first manager away with its level, and the second
  // would have no rival to give way to.
  first->object().KeepAlive();  // as the registry component on the same object does

  e().LoadSceneNow("AdsFirst");  // brings a second "QV_ADManager"
  // Gives the duplicate's destruction a frame to finish before the objects are counted.
  Frame();
  EXPECT_EQ(QVADManager::Instance(), first);
  EXPECT_EQ(ObjectsNamed("QV_ADManager"), 1);
  // The duplicate must not clear the shared registration when it goes, as that belongs to the
  // first manager.
  EXPECT_NE(QVADManager::RegistryAsset(), nullptr);
}

TEST_F(AdsTest, RegisteredInstancesEndWithTheirEngine) {
  Start();
  e().LoadSceneNow("AdsFirst");
  QVADManager::ShowVideo = [] {};
  ASSERT_NE(QVADManager::Instance(), nullptr);
  ASSERT_TRUE(QVRewardManager::HasPendingReward());

  Start();  // the old engine and everything in it are gone
  // These accessors are static and outlive the engine, so they have to be cleared with it;
  // otherwise they would point at destroyed objects.
  EXPECT_EQ(QVADManager::Instance(), nullptr);
  EXPECT_EQ(QVADManager::RegistryAsset(), nullptr);
  EXPECT_EQ(QVRewardManager::Instance(), nullptr);
  EXPECT_FALSE(QVRewardManager::HasPendingReward());
  e().LoadSceneNow("AdsFirst");
  // The old registration does not count against the new manager, which would otherwise destroy
  // itself as a duplicate.
  EXPECT_NE(QVADManager::Instance(), nullptr);
}

TEST_F(AdsTest, ASecondRewardReceiverDestroysItselfAndTheFirstOutlivesSceneLoads) {
  Start();
  e().LoadSceneNow("AdsFirst");
  // Both made in the level, as content would bring them; neither is kept alive by hand.
  auto* first = e().CreateObject("QV_RewardManager").AddComponent<QVRewardManager>();
  // Registered as soon as it is added, with no frame in between, so the request below uses this
  // receiver and does not make another.
  ASSERT_EQ(QVRewardManager::Instance(), first);
  bool rewarded = false;
  QVADManager::ShowVideo = [&rewarded] { rewarded = true; };
  // Added while a reward is pending, so the duplicate's short life must neither take the reward
  // over nor drop it.
  e().CreateObject("QV_RewardManager").AddComponent<QVRewardManager>();
  Frame();
  EXPECT_EQ(ObjectsNamed("QV_RewardManager"), 1);
  EXPECT_EQ(QVRewardManager::Instance(), first);

  e().LoadSceneNow("AdsSecond");
  Frame();
  // The first receiver was made in the level just left, so it must have moved itself out of reach
  // of the load.
  EXPECT_EQ(QVRewardManager::Instance(), first);
  EXPECT_EQ(ObjectsNamed("QV_RewardManager"), 1);
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  Frame();
  EXPECT_TRUE(rewarded) << "the pending reward reached the first receiver";
}

// Stands in for the registry component that the ad manager's set-up step attaches.
class FakeRegistry final : public engine::Component {};

TEST_F(AdsTest, SetUpStepsNameResetAndLog) {
  Start();
  // Set-up finds the registry component by this type name. The fake is registered only when no
  // type has the name yet.
  if (!e().types().Has("ShowADManager")) e().types().Component<FakeRegistry>("ShowADManager");
  engine::SceneObject& ads = e().CreateObject("QV_ADManager");
  auto* manager = ads.AddComponent<QVADManager>();
  manager->SetUp();
  // Running set-up again must be harmless: it logs its line a second time but does not attach a
  // second registry.
  manager->SetUp();
  EXPECT_EQ(e().log().CountContaining("广告管理器已就绪"), 2);
  int registries = 0;
  for (const auto& c : ads.components())
    registries += c->type() && c->type()->name() == "ShowADManager";
  EXPECT_EQ(registries, 1) << "attached once";

  engine::SceneObject& receiver = e().CreateObject("Somewhere");
  // A position and scale away from the defaults, so that the reset by set-up can be seen.
  receiver.transform().SetPosition({1, 2, 3});
  receiver.transform().SetLocalScale({2, 2, 2});
  auto* rewards = receiver.AddComponent<QVRewardManager>();
  EXPECT_TRUE(e().Invoke(*rewards, "SetUp"));
  // The host addresses its answer by object name, so a receiver under any other name would never
  // get the message.
  EXPECT_EQ(receiver.name(), "QV_RewardManager");
  EXPECT_EQ(receiver.transform().position(), engine::Vec3(0));
  EXPECT_EQ(receiver.transform().localScale(), engine::Vec3(1));
  EXPECT_TRUE(e().log().Contains("激励管理器已就绪"));

  // Content and scripts reach the placements by name too.
  e().Invoke(*manager, "ShowTestTable");
  // With a single string, ShowAD calls the host method of that name with no arguments.
  e().Invoke(*manager, "ShowAD", std::string("ShowSanXing"));
  EXPECT_EQ(TakeCalls(), (std::vector<HostCall>{{"ShowTestChaPing", {}}, {"ShowSanXing", {}}}));
}

}  // namespace
}  // namespace adstest

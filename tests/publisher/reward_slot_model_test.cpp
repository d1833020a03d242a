// The reward slot against a model of what it promises: random runs of requests (some that
// request again from inside their reward), answers delivered at once, queued, repeated or
// sent from a host thread, frames and scene changes. After every step the rewards granted
// so far are exactly the model's.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_reward_manager.h"
#include "tests/publisher/ads_fixture.h"

namespace {

using adstest::AdsTest;
using publisher::QVADManager;
using publisher::QVRewardManager;

// What the slot promises: one pending reward, the newest; each granted at most once; one
// requested inside a grant is not granted by an answer of the same frame.
struct RewardModel {
  std::optional<int> pending;
  bool pendingChains = false;
  uint64_t grantableFrom = 0;
  bool receiverExists = false;
  uint64_t frame = 0;
  int queued = 0;  // answers waiting for the next frame
  std::vector<int> granted;

  void Request(int id, bool chains) {
    pending = id;
    pendingChains = chains;
    grantableFrom = 0;
    receiverExists = true;
  }
  void Answer() {
    if (!receiverExists || !pending || frame < grantableFrom) return;
    const int id = *pending;
    const bool chains = pendingChains;
    pending.reset();
    granted.push_back(id);
    if (chains) {
      pending = ChainedId(id);
      pendingChains = false;
      grantableFrom = frame + 1;
    }
  }
  void Frame() {
    ++frame;
    for (; queued > 0; --queued) Answer();
  }
  static int ChainedId(int id) { return id + 1000000; }
};

class RewardSlotModelTest : public AdsTest {
 protected:
  std::vector<int> granted;

  void Request(int id, bool chains) {
    QVADManager::ShowVideo = [this, id, chains] {
      granted.push_back(id);
      if (chains) {
        const int next = RewardModel::ChainedId(id);
        QVADManager::ShowVideo = [this, next] { granted.push_back(next); };
      }
    };
  }
};

TEST_F(RewardSlotModelTest, RandomRunsGrantExactlyWhatTheModelGrants) {
  enum Step {
    kRequest,
    kChainedRequest,
    kAnswerNow,
    kAnswerQueued,
    kAnswerFromHostThread,
    kFrame,
    kSceneChange,
    kSteps
  };
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::Engine& e = Start();
    e.LoadSceneNow("AdsFirst");
    RewardModel model;
    granted.clear();
    std::mt19937 random(seed);
    std::vector<const char*> steps;
    for (int i = 0; i < 400; ++i) {
      const auto step =
          static_cast<Step>(std::uniform_int_distribution<int>(0, kSteps - 1)(random));
      switch (step) {
        case kRequest:
        case kChainedRequest:
          Request(i, step == kChainedRequest);
          model.Request(i, step == kChainedRequest);
          steps.push_back(step == kRequest ? "request" : "chained request");
          break;
        case kAnswerNow:
          e.Deliver({QVRewardManager::kObjectName, "RewardCallBack", ""});
          model.Answer();
          steps.push_back("answer now");
          break;
        case kAnswerQueued:
          e.PostMessage({QVRewardManager::kObjectName, "RewardCallBack", ""});
          ++model.queued;
          steps.push_back("answer queued");
          break;
        case kAnswerFromHostThread:
          // A host thread calls straight in: the answer must wait for the main thread.
          if (QVRewardManager* receiver = QVRewardManager::Instance()) {
            std::thread([receiver] { receiver->RewardCallBack(); }).join();
            ++model.queued;
          }
          steps.push_back("answer from a host thread");
          break;
        case kFrame:
          Frame();
          model.Frame();
          steps.push_back("frame");
          break;
        case kSceneChange:
          e.LoadSceneNow(i % 2 ? "AdsFirst" : "AdsSecond");
          steps.push_back("scene change");
          break;
        case kSteps:
          break;
      }
      ASSERT_EQ(granted, model.granted) << "after step " << i << " (" << steps.back() << ")";
      ASSERT_EQ(QVRewardManager::HasPendingReward(), model.pending.has_value())
          << "after step " << i;
    }
  }
}

}  // namespace

#pragma once
// QVRewardManager: the receiver of the host's reward message. It lives on its own scene
// object "QV_RewardManager", kept alive across scene loads, made by the first rewarded
// video request (QVADManager::ShowVideo). It holds the one pending reward and runs it when
// the host sends "RewardCallBack":
//
// - on the main thread: a call from another thread is queued for the next frame;
// - at most once: the slot is emptied before the reward runs, so a repeated message finds
//   nothing, and a request made inside a running reward keeps its own reward;
// - a repeat of the message within the frame that granted a reward never grants a
//   request made during that grant (only a later frame's message can);
// - a newer request replaces a pending one, which then never runs.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace publisher {

class QVRewardManager final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_RewardManager";

  static QVRewardManager* Instance() { return Registration::Get(); }
  static bool HasPendingReward();
  // Stores the one pending reward (QVADManager::ShowVideo's first step).
  static void Hold(engine::Engine& engine, std::function<void()> reward);

  // The host's reward message: runs the pending reward, if any, and empties the slot.
  void RewardCallBack();
  // Set-up step (also run by the ShowVideo request): names the object "QV_RewardManager",
  // resets its transform and logs "激励管理器已就绪".
  void SetUp();

  // The same host calls and "接口：" lines as QVADManager's.
  static void ShowVideoAD(const std::string& GameObjectName, const std::string& Method,
                          const std::string& Value);
  static void ShowAD(const std::string& ADName, const std::string& GameObjectName,
                     const std::string& Method, const std::string& Value);

  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  using Registration = engine::SingleInstance<QVRewardManager>;
  // The reward slot, one per engine: a reward may hold handles into its engine's run.
  struct Pending {
    std::function<void()> rewardAction;
    // A reward requested while another is being granted is granted from this frame on.
    uint64_t grantableFromFrame = 0;
    bool granting = false;
  };
};

}  // namespace publisher

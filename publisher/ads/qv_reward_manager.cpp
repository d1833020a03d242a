#include "publisher/ads/qv_reward_manager.h"

#include "platform/core/codec.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

QVRewardManager* QVRewardManager::instance = nullptr;
std::function<void()> QVRewardManager::rewardAction;
uint64_t QVRewardManager::grantableFromFrame = 0;
bool QVRewardManager::granting = false;
std::atomic<std::thread::id> QVRewardManager::mainThread{};

void QVRewardManager::Hold(engine::Engine& engine, std::function<void()> reward) {
  rewardAction = std::move(reward);
  grantableFromFrame = granting ? engine.frameCount() + 1 : 0;
}

void QVRewardManager::RewardCallBack() {
  const std::thread::id main = mainThread.load();
  if (main != std::thread::id() && std::this_thread::get_id() != main) {
    // A host calling in from its own thread: the reward still runs on the main thread,
    // through the queue the host's messages take.
    engine().PostMessage({kObjectName, "RewardCallBack", ""});
    return;
  }
  if (!rewardAction) return;
  if (engine().frameCount() < grantableFromFrame) {
    LogLine("激励回调：本帧已发放过奖励，重复的回调已忽略");
    return;
  }
  std::function<void()> reward = std::move(rewardAction);
  rewardAction = nullptr;
  struct GrantScope {
    GrantScope() { granting = true; }
    ~GrantScope() { granting = false; }
  } scope;
  reward();
}

void QVRewardManager::SetUp() {
  if (object().name() != kObjectName) object().SetName(kObjectName);
  QV_KuoZhan::Zero(transform());
  LogLine("激励管理器已就绪");
}

void QVRewardManager::ShowVideoAD(const std::string& GameObjectName, const std::string& Method,
                                  const std::string& Value) {
  QVADManager::ShowVideoAD(GameObjectName, Method, Value);
}

void QVRewardManager::ShowAD(const std::string& ADName, const std::string& GameObjectName,
                             const std::string& Method, const std::string& Value) {
  QVADManager::ShowAD(ADName, GameObjectName, Method, Value);
}

void QVRewardManager::OnCreated() {
  if (!instance) {
    instance = this;
    mainThread = std::this_thread::get_id();
  } else if (instance != this) {
    object().Destroy();
  }
  object().KeepAlive();
}

void QVRewardManager::OnDestroyed() {
  if (instance != this) return;
  // The pending reward belongs to this run of the engine: it may hold handles into it.
  instance = nullptr;
  rewardAction = nullptr;
  grantableFromFrame = 0;
  mainThread = std::thread::id();
}

void QVRewardManager::Register(engine::TypeRegistry& r) {
  r.Component<QVRewardManager>("QVRewardManager")
      .Method("RewardCallBack", &QVRewardManager::RewardCallBack)
      .Method("SetUp", &QVRewardManager::SetUp);
}

}  // namespace publisher

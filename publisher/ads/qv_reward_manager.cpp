/*
 * Carries one reward from request to grant through a slot held per engine, not in the component,
 * so Hold and HasPendingReward need no instance. Hold fills the slot, RewardCallBack empties it
 * and runs the reward on the main thread, and the end of the registered receiver clears it.
 */
#include "publisher/ads/qv_reward_manager.h"

#include "platform/core/codec.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

bool QVRewardManager::HasPendingReward() {
  engine::Engine* e = engine::Engine::Current();
  const Pending* pending = e ? e->FindLocal<Pending>() : nullptr;
  return pending && pending->rewardAction;
}

void QVRewardManager::Hold(engine::Engine& engine, std::function<void()> reward) {
  Pending& pending = engine.Local<Pending>();
  pending.rewardAction = std::move(reward);
  // A request made by a reward running in frame 100 gets 101, so a second message in frame 100 is
  // refused; outside a grant the value is 0 and no frame is too early.
  pending.grantableFromFrame = pending.granting ? engine.frameCount() + 1 : 0;
}

void QVRewardManager::RewardCallBack() {
  if (!engine().OnMainThread()) {
    // A host calling in from its own thread: the reward still runs on the main thread,
    // through the queue the host's messages take.
    engine().PostMessage({kObjectName, "RewardCallBack", ""});
    return;
  }
  Pending& pending = engine().Local<Pending>();
  if (!pending.rewardAction) return;
  if (engine().frameCount() < pending.grantableFromFrame) {
    LogLine("激励回调：本帧已发放过奖励，重复的回调已忽略");
    return;
  }
  std::function<void()> reward = std::move(pending.rewardAction);
  // A moved-from std::function has no specified content, so the slot is emptied explicitly;
  // reward() may call Hold and refill it.
  pending.rewardAction = nullptr;
  // Resets the flag even if the reward throws; left set, it would delay later requests by a frame.
  struct GrantScope {
    explicit GrantScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~GrantScope() { flag_ = false; }
    bool& flag_;
  } scope(pending.granting);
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
  Registration::Claim(*this);  // a copy destroys itself
  object().KeepAlive();
}

void QVRewardManager::OnDestroyed() {
  // A copy that never held the registration must leave the slot alone.
  if (!Registration::Release(*this)) return;
  // The pending reward went with its receiver: it may hold handles into this run.
  engine().Local<Pending>() = Pending{};
}

void QVRewardManager::Register(engine::TypeRegistry& r) {
  r.Component<QVRewardManager>("QVRewardManager")
      .Method("RewardCallBack", &QVRewardManager::RewardCallBack)
      .Method("SetUp", &QVRewardManager::SetUp);
}

}  // namespace publisher

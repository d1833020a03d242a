#pragma once
// QVRewardProbe: a small component for content and automation scripts that asks for a
// rewarded video the way game code does and shows the reward's effect in the log. Its
// reward follows the contract every caller of QVADManager::ShowVideo must: the shared
// part (the log line) always happens, the part that needs the requester is skipped when
// the requester is gone.
//
//   {"at": 0.5, "call": {"object": "RewardProbe", "component": "QVRewardProbe", "method":
//   "RequestVideo"}}

#include "platform/core/engine.h"

namespace publisher {

class QVRewardProbe final : public engine::Component {
 public:
  int rewards = 0;  // rewards this probe received

  // Logs "激励视频请求：<object>" and hands a reward to QVADManager::ShowVideo. The reward
  // logs "激励视频奖励已发放：<object>", then counts on the probe if it still exists
  // ("激励视频奖励：<object> 第N次") or logs that it skipped it.
  void RequestVideo();

  static void Register(engine::TypeRegistry& r);
};

}  // namespace publisher

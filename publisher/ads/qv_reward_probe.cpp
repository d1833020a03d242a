/*
 * Requests a rewarded video and records the grant in two parts, of which only the counting needs
 * the probe to be alive.
 */
#include "publisher/ads/qv_reward_probe.h"

#include "platform/core/codec.h"
#include "publisher/ads/qv_ad_manager.h"

namespace publisher {

void QVRewardProbe::RequestVideo() {
  const std::string name = object().name();
  LogLine("激励视频请求：" + name);
  engine::Ref<QVRewardProbe> self(this);
  engine::Log& log = this->log();
  // The name is captured by value because the probe may be gone by then; the log is captured by
  // reference and must outlive the pending reward.
  QVADManager::ShowVideo = [self, name, &log] {
    log.Write("激励视频奖励已发放：" + name);
    if (QVRewardProbe* probe = self.Get()) {
      ++probe->rewards;
      log.Write("激励视频奖励：" + name + " 第" + std::to_string(probe->rewards) + "次");
    } else {
      log.Write("激励视频奖励：" + name + " 已不在，跳过");
    }
  };
}

void QVRewardProbe::Register(engine::TypeRegistry& r) {
  r.Component<QVRewardProbe>("QVRewardProbe")
      .Field("rewards", &QVRewardProbe::rewards)
      .Method("RequestVideo", &QVRewardProbe::RequestVideo);
}

}  // namespace publisher

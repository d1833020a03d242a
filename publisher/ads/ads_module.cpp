/*
 * Registers the asset, its list record, both managers and the reward probe, returning early when
 * the registry has already seen the key "publisher/ads".
 */
#include "publisher/ads/ads_module.h"

#include "publisher/ads/ad_list.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_reward_manager.h"
#include "publisher/ads/qv_reward_probe.h"

namespace publisher {

void RegisterAdsTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("publisher/ads")) return;
  BtnList::Register(registry);
  ADList::Register(registry);
  QVADManager::Register(registry);
  QVRewardManager::Register(registry);
  QVRewardProbe::Register(registry);
}

}  // namespace publisher

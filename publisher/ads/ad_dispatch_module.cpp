/*
 * Registers the advertising dispatch components with a type registry; the key given to
 * FirstRegistration lets a repeated call return before any type is added a second time.
 */
#include "publisher/ads/ad_dispatch_module.h"

#include "publisher/ads/ad_triggers.h"
#include "publisher/ads/click_ad.h"
#include "publisher/ads/show_ad_manager.h"
#include "publisher/ads/touch_detection.h"

namespace publisher {

void RegisterAdDispatchTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("publisher/ads/dispatch")) return;
  ShowADManager::Register(registry);
  TouchDetection::Register(registry);
  ClickAD::Register(registry);
  OV_ClickAD::Register(registry);
  ShowADOnPlay::Register(registry);
  ShowADOnAnyWhere::Register(registry);
  ShowADOnFinish::Register(registry);
}

}  // namespace publisher

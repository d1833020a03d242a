#include "publisher/ui/publisher_ui_module.h"

#include "publisher/ui/qv_bgm_manager.h"
#include "publisher/ui/qv_canvas_controller.h"

namespace publisher {

void RegisterPublisherUiTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("publisher/ui")) return;
  QV_CanvasController::Register(registry);
  QV_BgmManager::Register(registry);
  QV_MusicSetting::Register(registry);
}

}  // namespace publisher

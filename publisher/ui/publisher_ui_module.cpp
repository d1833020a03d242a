#include "publisher/ui/publisher_ui_module.h"

#include "publisher/ui/bad_word_test.h"
#include "publisher/ui/native_test_manager.h"
#include "publisher/ui/pop_out_controller.h"
#include "publisher/ui/qv_bgm_manager.h"
#include "publisher/ui/qv_canvas_controller.h"

namespace publisher {

void RegisterPublisherUiTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("publisher/ui")) return;
  QV_CanvasController::Register(registry);
  QV_BgmManager::Register(registry);
  QV_MusicSetting::Register(registry);
  NativeTestManager::Register(registry);
  PopOutController::Register(registry);
  BadWordTest::Register(registry);
}

}  // namespace publisher

/*
 * Makes the publisher's interface components known to the engine's type registry, by calling the
 * Register function of one type after another, each of which adds its own names, fields and
 * methods.
 */
#include "publisher/ui/publisher_ui_module.h"

#include "publisher/ui/bad_word_test.h"
#include "publisher/ui/native_test_manager.h"
#include "publisher/ui/play_video_icon.h"
#include "publisher/ui/pop_out_controller.h"
#include "publisher/ui/qv_bgm_manager.h"
#include "publisher/ui/qv_canvas_controller.h"
#include "publisher/ui/qv_pause_panel_manager.h"
#include "publisher/ui/qv_quality_setting.h"
#include "publisher/ui/service_buttons.h"
#include "publisher/ui/tip_timer.h"

namespace publisher {

void RegisterPublisherUiTypes(engine::TypeRegistry& registry) {
  // Lets the function be called more than once for the same registry without registering the types
  // twice.
  if (!registry.FirstRegistration("publisher/ui")) return;
  // A header may declare two components, as play_video_icon.h and qv_bgm_manager.h do; each needs
  // its own line here.
  QV_CanvasController::Register(registry);
  QV_BgmManager::Register(registry);
  QV_MusicSetting::Register(registry);
  QV_QualitySetting::Register(registry);
  NativeTestManager::Register(registry);
  PopOutController::Register(registry);
  BadWordTest::Register(registry);
  QV_PausePanelManager::Register(registry);
  QV_PausePanelController::Register(registry);
  TipTimer::Register(registry);
  CleanPackageData::Register(registry);
  EmailManager::Register(registry);
  MoreGameManager::Register(registry);
  PolicyManager::Register(registry);
  PlayVideoIcon::Register(registry);
  VideoIconsOnShow::Register(registry);
}

}  // namespace publisher

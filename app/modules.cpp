#include "app/modules.h"

#include "app/demo_components.h"
#include "enemies/auto_destruct_source.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui_module.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  RegisterDemoTypes(registry);
  game::FPSGameData::Register(registry);
  enemies::InintManager::Register(registry);
  enemies::InintEmenyManager::Register(registry);
  enemies::AutoDestructSource::Register(registry);
  input::RegisterInputTypes(registry);
  ui::RegisterUiTypes(registry);
  render::RegisterRenderTypes(registry);
  audio::RegisterAudioTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  // Input before the user interface: the UI routes the pointer events input applies.
  input::InstallInput(engine);
  ui::InstallUi(engine);
  render::InstallRenderData(engine);
  for (const auto& [at, file] : options.screenshots) render::ScreenCapture::Of(engine)->CaptureAt(at, file);
  audio::InstallAudio(engine);
}

}  // namespace app

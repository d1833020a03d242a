#include "app/modules.h"

#include "app/demo_components.h"
#include "enemies/auto_destruct_source.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/render/render_module.h"
#include "platform/render/screen_capture.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  RegisterDemoTypes(registry);
  game::FPSGameData::Register(registry);
  enemies::InintManager::Register(registry);
  enemies::InintEmenyManager::Register(registry);
  enemies::AutoDestructSource::Register(registry);
  render::RegisterRenderTypes(registry);
  audio::RegisterAudioTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  render::InstallRenderData(engine);
  for (const auto& [at, file] : options.screenshots)
    render::ScreenCapture::Of(engine)->CaptureAt(at, file);
  audio::InstallAudio(engine);
}

}  // namespace app

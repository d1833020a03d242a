#include "app/modules.h"

#include "app/demo_components.h"
#include "app/input_demo.h"
#include "enemies/enemies_module.h"
#include "game/game_module.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui_module.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  engine::RegisterAnimTypes(registry);
  RegisterDemoTypes(registry);
  game::RegisterTypes(registry);
  enemies::RegisterTypes(registry);
  input::RegisterInputTypes(registry);
  ui::RegisterUiTypes(registry);
  DemoInputLogger::Register(registry);
  render::RegisterRenderTypes(registry);
  audio::RegisterAudioTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  engine::InstallAnimation(engine);
  // Input before the user interface: the UI routes the pointer events input applies.
  input::InstallInput(engine);
  ui::InstallUi(engine);
  render::InstallRenderData(engine);
  for (const auto& [at, file] : options.screenshots) render::ScreenCapture::Of(engine)->CaptureAt(at, file);
  audio::InstallAudio(engine);
}

}  // namespace app

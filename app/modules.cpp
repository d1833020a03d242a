#include "app/modules.h"

#include "app/demo_components.h"
#include "enemies/enemies_module.h"
#include "game/game_module.h"
#include "platform/anim/anim_module.h"
#include "platform/core/camera.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  engine::RegisterAnimTypes(registry);
  RegisterDemoTypes(registry);
  game::RegisterTypes(registry);
  enemies::RegisterTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)options;
  engine::InstallAnimation(engine);
}

}  // namespace app

#include "app/modules.h"

#include "app/demo_components.h"
#include "enemies/auto_destruct_source.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "platform/anim/anim_module.h"
#include "platform/core/camera.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  engine::RegisterAnimTypes(registry);
  RegisterDemoTypes(registry);
  game::FPSGameData::Register(registry);
  enemies::InintManager::Register(registry);
  enemies::InintEmenyManager::Register(registry);
  enemies::AutoDestructSource::Register(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)options;
  engine::InstallAnimation(engine);
}

}  // namespace app

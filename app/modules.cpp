#include "app/modules.h"

#include "app/demo_components.h"
#include "game/game_data.h"
#include "platform/core/camera.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  RegisterDemoTypes(registry);
  game::FPSGameData::Register(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)engine;
  (void)options;
}

}  // namespace app

#include "app/modules.h"

#include "app/demo_components.h"
#include "app/input_demo.h"
#include "character/character_module.h"
#include "enemies/enemies_module.h"
#include "game/game_module.h"
#include "platform/anim/anim_module.h"
#include "platform/core/camera.h"
#include "platform/input/input_module.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"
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
  physics::RegisterPhysicsTypes(registry);
  nav::RegisterNavTypes(registry);
  character::RegisterTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)options;
  engine::InstallAnimation(engine);
  // Input before the user interface: the UI routes the pointer events input applies.
  input::InstallInput(engine);
  ui::InstallUi(engine);
  physics::PhysicsWorld::Install(engine);
  nav::NavWorld::Install(engine);
}

}  // namespace app

#include "app/modules.h"

#include "app/demo_components.h"
#include "platform/core/camera.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  RegisterDemoTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  nav::RegisterNavTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)options;
  physics::PhysicsWorld::Install(engine);
  nav::NavWorld::Install(engine);
}

}  // namespace app

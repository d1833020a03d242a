#include "app/modules.h"

#include "app/demo_components.h"
#include "platform/core/camera.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  RegisterDemoTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)engine;
  (void)options;
}

}  // namespace app

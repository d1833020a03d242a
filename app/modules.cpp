#include "app/modules.h"

#include "app/demo_components.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& registry) {
  RegisterDemoTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  (void)engine;
  (void)options;
}

}  // namespace app

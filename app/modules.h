#pragma once
// The one place that knows every module: their types and their frame systems.

#include "app/options.h"
#include "platform/core/engine.h"

namespace app {

// Registers the component, asset and record types of every module and of the game.
void RegisterTypes(engine::TypeRegistry& registry);
// Adds every module's services and frame systems, after the content library, the
// store and the automation script are installed.
void InstallSystems(engine::Engine& engine, const Options& options);

}  // namespace app

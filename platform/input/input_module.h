#pragma once
// Registration of the input module: its content types, its system and its automation
// commands ("action", "key", "touch"; docs/CONTENT.md).

#include "platform/core/engine.h"

namespace input {

void RegisterInputTypes(engine::TypeRegistry& registry);
// Installs the InputSystem and, when the engine has an Automation, its commands.
void InstallInput(engine::Engine& engine);

}  // namespace input

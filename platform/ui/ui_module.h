#pragma once
// Registration of the user-interface module: its content types, its system and its
// automation commands ("click", "drag", "release"; docs/CONTENT.md).

#include "platform/core/engine.h"

namespace ui {

void RegisterUiTypes(engine::TypeRegistry& registry);
// Installs the UiSystem (after input::InstallInput) and its automation commands.
void InstallUi(engine::Engine& engine);

}  // namespace ui

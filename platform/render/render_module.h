#pragma once
// Registration of the render module's headless half: the scene data that content
// declares (meshes, lights, particle effects), the capture service and its "screenshot"
// script command. The OpenGL renderer itself (engine_render) is installed by the window
// loop only.

#include "platform/core/engine.h"

namespace render {

void RegisterRenderTypes(engine::TypeRegistry& registry);
// Installs ScreenCapture and, when the engine has an Automation, the command
// {"at": T, "screenshot": FILE}.
void InstallRenderData(engine::Engine& engine);

}  // namespace render

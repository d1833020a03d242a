#include "platform/render/render_module.h"

#include "platform/core/script_commands.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sky.h"

namespace render {

void RegisterRenderTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("render")) return;
  MeshRenderer::Register(registry);
  Light::Register(registry);
  ParticleEffect::Register(registry);
  Sky::Register(registry);
}

void InstallRenderData(engine::Engine& engine) {
  ScreenCapture& capture = ScreenCapture::Install(engine);
  engine::ScriptCommands::Of(engine).Add("screenshot", [&capture](const engine::Json& value) {
    if (!value.is_string() || value.get<std::string>().empty())
      throw engine::ScriptError("screenshot needs a file name");
    capture.Capture(value.get<std::string>());
  });
}

}  // namespace render

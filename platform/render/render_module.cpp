/*
 * Makes the render module's scene types known to the type registry and adds two script commands.
 * "screenshot" hands a file name to the capture service, and "quality" turns a level's name into a
 * call of RenderQuality::Set. Both throw ScriptError on a value they cannot use, and both hold
 * references (to the service or the engine) that must outlive them.
 */
#include "platform/render/render_module.h"

#include "platform/core/script_commands.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_quality.h"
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
  // The player's picture-quality choice, as the boot screen makes it (and stores it).
  engine::ScriptCommands::Of(engine).Add("quality", [&engine](const engine::Json& value) {
    // A value that is not a string becomes "", which matches no name and so reaches the throw.
    const std::string name = value.is_string() ? value.get<std::string>() : "";
    const Quality levels[] = {Quality::Low, Quality::Medium, Quality::High};
    const char* names[] = {"low", "medium", "high"};
    for (int i = 0; i < 3; ++i)
      if (name == names[i]) return RenderQuality::Set(engine, levels[i]);
    throw engine::ScriptError("quality needs \"low\", \"medium\" or \"high\"");
  });
}

}  // namespace render

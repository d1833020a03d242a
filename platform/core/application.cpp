/*
 * Sets up the Application service and passes checked screen sizes on to a resizer. Install
 * supplies one that sets the engine's size directly, until SetResizer replaces it, and adds a
 * script command that goes through the same Resize as other callers.
 */
#include "platform/core/application.h"

#include <stdexcept>

#include "platform/core/script_commands.h"

namespace engine {

Application& Application::Install(Engine& engine, std::filesystem::path dataDirectory) {
  Application& app =
      engine.AddService(std::make_unique<Application>(engine.log(), std::move(dataDirectory)));
  app.SetResizer([&engine](int width, int height) { engine.SetScreenSize(width, height); });
  // {"resize": [W, H]}: the window (or a headless run's screen) takes that size, as when
  // the player drags the window's edge or turns the phone.
  ScriptCommands::Of(engine).Add("resize", [&app](const Json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
      throw ScriptError("\"resize\" needs [WIDTH, HEIGHT] in whole pixels");
    // Kept wide until the range check: 4294968320 cut to a 32-bit int would become 1024 and pass.
    const long long w = v[0].get<long long>(), h = v[1].get<long long>();
    // Repeats the limits of Resize so that a script gets a ScriptError rather than
    // std::invalid_argument.
    if (w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide || h > kMaxScreenSide)
      throw ScriptError("\"resize\" takes sides of " + std::to_string(kMinScreenSide) + " to " +
                        std::to_string(kMaxScreenSide) + " pixels");
    app.Resize(static_cast<int>(w), static_cast<int>(h));
  });
  return app;
}

void Application::Resize(int width, int height) {
  if (width < kMinScreenSide || height < kMinScreenSide || width > kMaxScreenSide ||
      height > kMaxScreenSide)
    throw std::invalid_argument("a screen side is " + std::to_string(kMinScreenSide) + " to " +
                                std::to_string(kMaxScreenSide) + " pixels");
  log_.Write("application: resize to " + std::to_string(width) + "x" + std::to_string(height));
  if (resizer_) resizer_(width, height);
}

}  // namespace engine

// The window loop: SDL events become input-system events, each frame runs the same
// Engine::RunFrame as the headless loop with the real time since the last frame, the
// renderer draws in the frame's render step and the frame is shown after it.

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "app/frame_pacing.h"
#include "app/window.h"
#include "platform/content/content_library.h"
#include "platform/core/application.h"
#include "platform/input/input_system.h"
#include "platform/input/keys.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_window.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

// The display's refresh rate, 60 where SDL cannot tell.
double DisplayRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

// How often the frame figures go to the log (and the overlay, while it shows).
constexpr double kFigureLogSeconds = 5;
constexpr double kOverlaySeconds = 0.5;

class WindowEvents {
 public:
  WindowEvents(engine::Engine& engine, render::GlWindow& window)
      : engine_(engine), window_(window) {}

  // Applies one SDL event; false when the window asks to close.
  bool Handle(const SDL_Event& e) {
    input::InputSystem* in = input::InputSystem::Of(engine_);
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && in) ReleaseHeldKeys(*in);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (in && !e.key.repeat) {
          const input::Key key = input::KeyFromUsage(static_cast<int>(e.key.keysym.scancode));
          if (key != input::Key::None) in->OnKey(key, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_MOUSEMOTION:
        // Touches also arrive as made-up mouse events: they come once, as touches.
        if (in && e.motion.which != SDL_TOUCH_MOUSEID)
          in->OnMouseMove(
              ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
              engine::Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) *
                  PixelsPerPoint());
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (in && e.button.which != SDL_TOUCH_MOUSEID) {
          const bool down = e.type == SDL_MOUSEBUTTONDOWN;
          in->OnMouseMove(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                          {0, 0});
          if (e.button.button == SDL_BUTTON_LEFT) in->OnMouseButton(input::MouseButton::Left, down);
          if (e.button.button == SDL_BUTTON_RIGHT)
            in->OnMouseButton(input::MouseButton::Right, down);
          if (e.button.button == SDL_BUTTON_MIDDLE)
            in->OnMouseButton(input::MouseButton::Middle, down);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (in) {
          const input::TouchPhase phase = e.type == SDL_FINGERDOWN ? input::TouchPhase::Began
                                          : e.type == SDL_FINGERUP ? input::TouchPhase::Ended
                                                                   : input::TouchPhase::Moved;
          // Fingers come in fractions of the window, top-left origin.
          const engine::Vec2 p{e.tfinger.x * static_cast<float>(engine_.screenWidth()),
                               (1 - e.tfinger.y) * static_cast<float>(engine_.screenHeight())};
          in->OnTouch(FingerId(e.tfinger.touchId, e.tfinger.fingerId, phase), phase, p);
        }
        break;
      default:
        break;
    }
    return true;
  }

  // SDL's finger ids are 64-bit and may be any number (X11 hands out large ones): each
  // finger held gets the smallest free id from 0, which no mouse or script pointer uses,
  // for as long as it is down.
  int FingerId(SDL_TouchID device, SDL_FingerID finger, input::TouchPhase phase) {
    const std::pair<SDL_TouchID, SDL_FingerID> key{device, finger};
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&key](const auto& f) { return f.first == key; });
    if (it == fingers_.end()) {
      int id = 0;
      while (std::any_of(fingers_.begin(), fingers_.end(),
                         [id](const auto& f) { return f.second == id; }))
        ++id;
      it = fingers_.insert(fingers_.end(), {key, id});
    }
    const int id = it->second;
    if (phase == input::TouchPhase::Ended) fingers_.erase(it);
    return id;
  }

  // The framebuffer size after a resize, for the engine and the renderer.
  bool TakeResize() { return std::exchange(resized_, false); }

  // Applies the user interface's cursor lock and visibility when they change.
  void ApplyCursor() {
    const ui::UiSystem* uiSystem = ui::UiSystem::Of(engine_);
    if (!uiSystem) return;
    const ui::CursorLockMode mode = uiSystem->cursorLockState();
    const bool visible = uiSystem->cursorVisible() && mode != ui::CursorLockMode::Locked;
    if (mode != appliedMode_) {
      SDL_SetRelativeMouseMode(mode == ui::CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
      SDL_SetWindowGrab(window_.handle(),
                        mode == ui::CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
      appliedMode_ = mode;
    }
    if (visible != appliedVisible_) {
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
      appliedVisible_ = visible;
    }
  }

 private:
  // Framebuffer pixels per window point (above 1 on high-density screens).
  float PixelsPerPoint() const {
    int w = 0, h = 0;
    window_.WindowSize(w, h);
    return w > 0 ? static_cast<float>(engine_.screenWidth()) / static_cast<float>(w) : 1.0f;
  }
  // Window points, top-left origin, to screen pixels, bottom-left origin.
  engine::Vec2 ToScreen(float x, float y) const {
    const float s = PixelsPerPoint();
    return {x * s, static_cast<float>(engine_.screenHeight()) - y * s};
  }
  // A key released while another window has the focus would stay held for ever.
  static void ReleaseHeldKeys(input::InputSystem& in) {
    for (int k = 0; k < input::kKeyCount; ++k) {
      const auto key = static_cast<input::Key>(k);
      if (in.GetKey(key)) in.OnKey(key, false);
    }
  }

  engine::Engine& engine_;
  render::GlWindow& window_;
  bool resized_ = false;
  std::vector<std::pair<std::pair<SDL_TouchID, SDL_FingerID>, int>> fingers_;
  ui::CursorLockMode appliedMode_ = ui::CursorLockMode::None;
  bool appliedVisible_ = true;
};

}  // namespace

int RunWindow(Session& session) {
  engine::Engine& engine = session.engine();
  // Clicks must not come back a second time as touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<render::GlWindow> window;
  try {
    render::WindowOptions windowOptions;
    windowOptions.gles = session.options().gles;
    windowOptions.fullscreen = session.options().fullscreen;
    if (const auto& screen = session.options().window) {
      windowOptions.width = screen->first;
      windowOptions.height = screen->second;
    }
    window = std::make_unique<render::GlWindow>(windowOptions);
  } catch (const render::WindowError& e) {
    std::cerr << "fpsgame: " << e.what() << " (try --headless)\n";
    return 1;
  }
  int width = 0, height = 0;
  window->DrawableSize(width, height);
  engine.SetScreenSize(width, height);

  const engine::ContentLibrary* content = engine::ContentLibrary::Of(engine);
  std::unique_ptr<render::Renderer> renderer;
  try {
    renderer = std::make_unique<render::Renderer>(
        engine, content ? content->root() : std::filesystem::path("."));
  } catch (const std::exception& e) {
    std::cerr << "fpsgame: the renderer does not start: " << e.what() << '\n';
    return 1;
  }
  renderer->SetFramebufferSize(width, height);

  // A touch screen shows the on-screen controls from the start.
  if (SDL_GetNumTouchDevices() > 0)
    if (auto* in = input::InputSystem::Of(engine)) in->RequestTouchControls();

  // Links from the game open in the system's browser.
  if (engine::Application* application = engine::Application::Of(engine)) {
    application->SetUrlOpener([&engine](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) == 0) return true;
      engine.log().Write("application: the browser did not open " + url + ": " + SDL_GetError());
      return false;
    });
  }
  // A resize asked for by a script changes the window; its resize event does the rest, as
  // when the player drags the window's edge.
  if (engine::Application* application = engine::Application::Of(engine)) {
    SDL_Window* handle = window->handle();
    application->SetResizer([handle, &engine](int w, int h) {
      if (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        engine.log().Write("window: a fullscreen window keeps the display's size");
        return;
      }
      SDL_SetWindowSize(handle, w, h);
    });
  }
  WindowEvents events(engine, *window);
  // A recorded run steps the game by the fixed step, so that the recording plays the same
  // run again in a window given that step; so does one given --fixed-dt.
  const bool fixedSteps = session.options().fixedDtGiven || session.options().record;
  const double rate = session.options().fpsCap.value_or(DisplayRate(window->handle()));
  FramePacer pacer(1.0 / rate);
  engine.log().Write("window: " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                     std::to_string(static_cast<int>(rate)) + " frames a second" +
                     (session.options().fpsCap ? " (--fps-cap)" : " (the display's rate)"));
  DebugOverlay overlay(engine);
  FrameStats logged, shown;
  double loggedSeconds = 0, shownSeconds = 0;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  while (running && !session.Finished()) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (!events.Handle(e)) running = false;
    if (events.TakeResize()) {
      window->DrawableSize(width, height);
      engine.SetScreenSize(width, height);
      renderer->SetFramebufferSize(width, height);
      engine.log().Write("window: resized to " + std::to_string(width) + "x" +
                         std::to_string(height));
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    const double frameSeconds = static_cast<double>(now - last) / ticksPerSecond;
    engine.RunFrame(fixedSteps ? session.options().fixedDt : frameSeconds);
    last = now;
    if (const input::InputSystem* in = input::InputSystem::Of(engine);
        in && in->GetKeyDown(input::Key::F3))
      overlay.Toggle();
    events.ApplyCursor();
    window->Swap();
    pacer.Wait();

    logged.Add(frameSeconds);
    loggedSeconds += frameSeconds;
    if (loggedSeconds >= kFigureLogSeconds) {
      engine.log().Write(logged.Summary(loggedSeconds));
      logged.Clear();
      loggedSeconds = 0;
    }
    if (overlay.shown()) {
      shown.Add(frameSeconds);
      shownSeconds += frameSeconds;
      if (shownSeconds >= kOverlaySeconds) {
        const render::RenderStats& drawn = renderer->stats();
        overlay.Show(shown.Summary(shownSeconds) + "\n" +
                     DrawSummary(drawn.drawCalls, drawn.triangles, drawn.gpuMilliseconds));
        shown.Clear();
        shownSeconds = 0;
      }
    }
  }
  // The renderer's GL objects go while the context still exists.
  renderer.reset();
  window.reset();
  return 0;
}

}  // namespace app

#pragma once
// The OpenGL 3.3 core forward renderer: every enabled camera in depth order draws the
// lit meshes, then the billboard particles; the user interface goes on top. It draws
// in frame step 9 (systems' Render) into the window's framebuffer, and writes screen
// captures for ScreenCapture at the end of the frame by drawing the same frame again
// into an offscreen target of the super-sized resolution.
//
// The renderer needs the window's GL context current for its whole life; the window
// loop owns it and destroys it before the window. It takes part in the frame through
// a small system it leaves in the engine, detached when the renderer goes.

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/screen_capture.h"

namespace render {

class Renderer {
 public:
  // `contentRoot` holds pictures/ for UI images. Throws std::runtime_error when the
  // shaders do not build or the font is missing.
  Renderer(engine::Engine& engine, std::filesystem::path contentRoot);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The size of the window's framebuffer, in pixels.
  void SetFramebufferSize(int width, int height);

  // Draws one frame into the bound framebuffer at `width` x `height` pixels; the UI and
  // text scale by `superSize` on top of the engine's screen size.
  void DrawFrame(int width, int height, int superSize);
  // Draws the frame offscreen and writes it as PNG; false (logged) on failure.
  bool WriteCapture(const CaptureRequest& request);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render

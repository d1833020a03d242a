#pragma once
// The forward renderer (OpenGL 3.3 core, or OpenGL ES 3.0): the sun's shadow map first,
// then every enabled camera in depth order draws the lit, textured, shadowed meshes, the
// sky behind them (the first camera only) and the billboard particles; the user interface
// goes on top. The 3D scene draws at the quality's render scale and is stretched to the
// screen; the interface draws at full resolution. Static shapes are merged into one draw
// per material. It draws in frame step 9 (systems' Render) into the window's framebuffer,
// and writes screen captures for ScreenCapture at the end of the frame by drawing the same
// frame again into an offscreen target of the super-sized resolution.
//
// The renderer needs the window's GL context current for its whole life; the window
// loop owns it and destroys it before the window. It takes part in the frame through
// a small system it leaves in the engine, detached when the renderer goes.

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/screen_capture.h"

namespace render {

// What the last window frame cost: every draw call and triangle of it (shadow map, scene,
// sky, particles, interface), and the GPU's time for it when the driver can time it.
struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
  int staticBatches = 0;        // merged draws of static shapes in the scene pass
  double gpuMilliseconds = -1;  // -1: not known (no timer queries, or not back yet)
};

// Parts of the work that can be switched off, to measure what they cost.
struct RenderFeatures {
  bool staticBatching = true;  // off: every static shape is its own draw
  bool shadows = true;         // off: no shadow map pass, everything sunlit
  bool culling = true;         // off: shapes outside the view (or the sun's) are drawn too
};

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

  const RenderStats& stats() const;
  void SetFeatures(const RenderFeatures& features);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render

#pragma once
// The SDL window with its OpenGL context: 3.3 core on the desktop, or OpenGL ES 3.0 (what
// phones have) when asked, and always on Android. Opening fails with a one-line reason
// (no display, no such context); closing destroys the context, then the window.

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace render {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "fpsgame";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // the whole display at its own size; width and height unused
  bool vsync = true;
  bool hidden = false;  // tests draw without showing anything
  bool gles = false;    // an OpenGL ES 3.0 context (Android ignores this: it has only ES)
};

class GlWindow {
 public:
  // Throws WindowError.
  explicit GlWindow(const WindowOptions& options);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Pixels of the drawing surface (the framebuffer); events use window points.
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  void Swap();
  // True when the context is OpenGL ES 3.0.
  bool gles() const { return gles_; }

 private:
  bool gles_ = false;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace render

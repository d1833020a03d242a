#pragma once
// The SDL window with its OpenGL 3.3 core context. Opening fails with a one-line reason
// (no display, no GL 3.3); closing destroys the context, then the window.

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

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace render

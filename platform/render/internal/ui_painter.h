#pragma once
// Draws the user interface's draw list: rectangles and pictures (images), outlines, and
// text laid out from the glyph atlas (wrapping, alignment, overflow). Works in target
// pixels with the origin at the bottom-left, so a super-sized capture draws sharp text.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gl_objects.h"
#include "glyph_atlas.h"
#include "platform/core/engine.h"

namespace ui {
class TextLabel;
struct Rect;
}  // namespace ui

namespace render {

class UiPainter {
 public:
  UiPainter(engine::Engine& engine, std::filesystem::path contentRoot,
            std::unique_ptr<GlyphAtlas> atlas);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Draws every visible graphic of the UiSystem (nothing without one), scaled by
  // `pixelScale` from screen pixels to target pixels.
  void Draw(int targetWidth, int targetHeight, float pixelScale);
  // Draw calls and triangles since the last Draw began.
  int drawCalls() const { return drawCalls_; }
  long long triangles() const { return triangles_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  enum class Mode { Solid = 0, Picture = 1, Text = 2 };
  int drawCalls_ = 0;
  long long triangles_ = 0;

  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            engine::Vec4 color);
  void Flush(Mode mode, GLuint texture);
  void DrawText(const ui::TextLabel& label, const ui::Rect& rect, float scale, engine::Vec4 color);
  GLuint Picture(const std::string& name);

  engine::Engine& engine_;
  std::filesystem::path contentRoot_;
  std::unique_ptr<GlyphAtlas> atlas_;
  ShaderProgram program_;
  GlVertexArray vao_;
  GlBuffer vbo_;
  std::vector<Vertex> vertices_;
  std::map<std::string, GlTexture> pictures_;
  std::map<std::string, bool> missingPictures_;
};

}  // namespace render

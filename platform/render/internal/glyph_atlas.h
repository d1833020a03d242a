#pragma once
// Glyphs rendered by FreeType into one shared single-channel texture, on demand, per
// code point, pixel size and weight. The WenQuanYi Micro Hei font covers Latin and
// Chinese, so one face serves every label. When the atlas is full it starts over (the
// glyphs of the label being drawn are rendered again).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "gl_objects.h"

namespace render {

struct Glyph {
  int width = 0, height = 0;       // bitmap, pixels
  int bearingX = 0, bearingY = 0;  // from the pen position to the bitmap's top-left
  float advance = 0;               // pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct FontMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

// The WenQuanYi Micro Hei file: $FPS_FONT when set, else where fonts-wqy-microhei
// installs it, else the first match under the system's font folders.
std::optional<std::filesystem::path> FindDefaultFont();

class GlyphAtlas {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  explicit GlyphAtlas(const std::filesystem::path& fontFile);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  const Glyph& Get(char32_t codePoint, int pixelSize, bool bold);
  // The emboldening of bold glyphs at `pixelSize`, in FreeType's 26.6 units.
  static long BoldStrength(int pixelSize);
  FontMetrics Metrics(int pixelSize);
  GLuint texture() const { return texture_.get(); }
  // Bumped whenever the atlas started over, so callers know their UVs went stale.
  int generation() const { return generation_; }

 private:
  struct FreeType;
  void Clear();
  void SetSize(int pixelSize);

  std::unique_ptr<FreeType> ft_;
  GlTexture texture_;
  int size_ = 1024;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  int currentPixelSize_ = 0;
  int generation_ = 0;
  std::map<std::tuple<char32_t, int, bool>, Glyph> glyphs_;
};

}  // namespace render

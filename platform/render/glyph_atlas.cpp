/*
 * Rasterises glyphs with FreeType on first use and packs them in rows into one square
 * single-channel texture. Get looks up code point, size and boldness in the cache; on a miss it
 * sets the face's size, renders, uploads at the pen position and stores the result. When the sheet
 * is full, Clear drops every glyph and raises generation_, after which texture coordinates handed
 * out earlier are stale.
 */
#include "glyph_atlas.h"

#include <ft2build.h>

#include <algorithm>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace render {

// The face goes before the library, which would otherwise destroy it first. Either may be null
// when the atlas constructor throws halfway.
struct GlyphAtlas::FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::optional<std::filesystem::path> FindDefaultFont() {
  // A non-empty variable wins without a check that the file exists; a bad path shows up when the
  // atlas opens it.
  if (const char* env = std::getenv("FPS_FONT"); env && *env) return std::filesystem::path(env);
  const std::filesystem::path packaged = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  std::error_code ec;
  if (std::filesystem::exists(packaged, ec)) return packaged;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    if (!std::filesystem::is_directory(root, ec)) continue;
    // With the error code overloads an unreadable directory ends the search of this root instead
    // of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == "wqy-microhei.ttc") return it->path();
  }
  return std::nullopt;
}

GlyphAtlas::GlyphAtlas(const std::filesystem::path& fontFile) : ft_(std::make_unique<FreeType>()) {
  if (FT_Init_FreeType(&ft_->library) != 0) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(ft_->library, fontFile.c_str(), 0, &ft_->face) != 0)
    throw std::runtime_error("cannot open the font " + fontFile.string());
  glBindTexture(GL_TEXTURE_2D, texture_.get());
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Clear();
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Clear() {
  const std::vector<uint8_t> zeros(static_cast<size_t>(size_ * size_), 0);
  glBindTexture(GL_TEXTURE_2D, texture_.get());
  // Rows of one-byte texels need not be a multiple of four bytes long, which the default alignment
  // assumes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  glyphs_.clear();
  // Starting at 1 keeps an empty texel along the edge, as the gaps between glyphs do, so linear
  // filtering does not pick up a neighbour.
  penX_ = penY_ = 1;
  rowHeight_ = 0;
  ++generation_;
}

void GlyphAtlas::SetSize(int pixelSize) {
  // The face holds one size at a time, shared by Metrics and Get, so both call this before using
  // it.
  if (pixelSize == currentPixelSize_) return;
  FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(pixelSize));
  currentPixelSize_ = pixelSize;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
  SetSize(pixelSize);
  const FT_Size_Metrics& m = ft_->face->size->metrics;
  // FreeType gives 26.6 fixed point: 1184 / 64 is 18.5 pixels. The descender is negative below the
  // baseline.
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

// How much emboldening widens each stroke, in 26.6 units: a 48th of the size, from half
// a pixel up to a pixel and a half. Dense CJK glyphs leave gaps of a few pixels between
// strokes even at large sizes; a width that grows with the size without a cap closed
// them ("僵" became a blob at 80 px).
long GlyphAtlas::BoldStrength(int pixelSize) {
  // 16 px gives 21, raised to 32; 48 px gives 64; 80 px gives 106, cut to 96.
  return std::clamp<long>(static_cast<long>(pixelSize) * 64 / 48, 32, 96);
}

// The returned reference lasts until the next Clear, which a later Get can trigger, so copy the
// glyph if it must live longer.
const Glyph& GlyphAtlas::Get(char32_t codePoint, int pixelSize, bool bold) {
  const auto key = std::make_tuple(codePoint, pixelSize, bold);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  SetSize(pixelSize);
  FT_Face face = ft_->face;
  Glyph g;
  if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT) == 0) {
    // Emboldening the outline leaves the advance alone, so bold text is spaced like regular text.
    // Glyphs stored as bitmaps stay unwidened.
    if (bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&face->glyph->outline, BoldStrength(pixelSize));
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = face->glyph->bitmap_left;
    g.bearingY = face->glyph->bitmap_top;
    g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    // This bound guarantees that a glyph fits on an empty sheet, so the retry after Clear recurses
    // just once.
    if (g.width > 0 && g.height > 0 && g.width < size_ - 2 && g.height < size_ - 2) {
      // On a 512 texel sheet with the pen at 480, a glyph 40 wide would need 521, so it starts a
      // new row below the tallest glyph of this one.
      if (penX_ + g.width + 1 > size_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
      }
      if (penY_ + g.height + 1 > size_) {
        Clear();
        return Get(codePoint, pixelSize, bold);
      }
      // FreeType rows may be padded: copy them tightly.
      std::vector<uint8_t> pixels(static_cast<size_t>(g.width * g.height));
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          pixels[static_cast<size_t>(y * g.width + x)] = bm.buffer[y * bm.pitch + x];
      glBindTexture(GL_TEXTURE_2D, texture_.get());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE,
                      pixels.data());
      const float s = static_cast<float>(size_);
      g.u0 = static_cast<float>(penX_) / s;
      g.v0 = static_cast<float>(penY_) / s;
      g.u1 = static_cast<float>(penX_ + g.width) / s;
      g.v1 = static_cast<float>(penY_ + g.height) / s;
      penX_ += g.width + 1;
      rowHeight_ = std::max(rowHeight_, g.height);
    } else {
      // Blank glyphs such as the space, and ones too large for the sheet, draw nothing but keep
      // their advance.
      g.width = g.height = 0;
    }
  }
  // A glyph that fails to load is cached too, as an empty one, so it is not tried again until the
  // next Clear.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace render

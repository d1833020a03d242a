/*
 * Draws one labelled picture of all generated textures and writes it as a PNG. WriteContactSheet
 * starts FreeType, runs the generator in memory, and collects the colour and normal pictures in
 * catalogue order. Each one is decoded, reduced by Shrink, repeated into its cell of the canvas
 * and captioned by DrawText. An error ends the work at once with a message, and the file is opened
 * only after every picture has been placed.
 */
#include "tools/textures/contact_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "tools/textures/textures.h"

namespace texgen {
namespace {

constexpr int kThumbnail = 128;            // one repeat, halved from the texture's 256
constexpr int kCell = kThumbnail * 5 / 4;  // a quarter more, so the seam shows if there is one
constexpr int kLabel = 22;
constexpr int kGap = 10;
constexpr int kColumns = 4;

// Together with FaceDeleter this releases the FreeType objects on every early return of
// WriteContactSheet.
struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
// FT_Done_FreeType also destroys the library's faces, so the face must go first. WriteContactSheet
// gets this by declaring the face handle after the library handle.
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Rows run from the top, three bytes a pixel without padding. The owner must size `rgb` to width *
// height * 3 before drawing.
struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;
  // Moves a pixel towards a grey by `alpha`: 34 towards 230 at 0.5 gives 132. Points outside the
  // canvas are dropped, so a long label is cut off at the border.
  void Blend(int x, int y, uint8_t value, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<uint8_t>(static_cast<float>(p[c]) +
                                  (static_cast<float>(value) - static_cast<float>(p[c])) * alpha);
  }
};

// Draws one byte as one character, so labels have to be plain ASCII. A character that fails to
// load is left out and takes no space.
void DrawText(Canvas& canvas, FT_Face face, const std::string& text, int x, int baseline) {
  for (char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
      for (unsigned col = 0; col < glyph->bitmap.width; ++col) {
        // Rows lie `pitch` bytes apart, which can be more than the glyph's width.
        const uint8_t coverage = glyph->bitmap.buffer[row * glyph->bitmap.pitch + col];
        canvas.Blend(x + glyph->bitmap_left + static_cast<int>(col),
                     baseline - glyph->bitmap_top + static_cast<int>(row), 230,
                     static_cast<float>(coverage) / 255.0f);
      }
    }
    // The advance is in 64ths of a pixel: 512 moves the pen by 8.
    x += static_cast<int>(glyph->advance.x >> 6);
  }
}

// Shrinks a decoded square picture to kThumbnail pixels a side with a box filter.
std::vector<uint8_t> Shrink(const uint8_t* rgb, int size) {
  // `size` must be a whole multiple of kThumbnail, which the caller checks. A 512 picture gives a
  // factor of 4, so 16 pixels are averaged into one.
  const int factor = size / kThumbnail;
  std::vector<uint8_t> out(static_cast<size_t>(kThumbnail) * kThumbnail * 3);
  for (int y = 0; y < kThumbnail; ++y)
    for (int x = 0; x < kThumbnail; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx)
            sum += rgb[((factor * y + dy) * size + factor * x + dx) * 3 + c];
        // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3.
        const int count = factor * factor;
        out[(static_cast<size_t>(y) * kThumbnail + x) * 3 + c] =
            static_cast<uint8_t>((sum + count / 2) / count);
      }
  return out;
}

}  // namespace

std::string WriteContactSheet(const std::string& file, const std::string& font) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return "FreeType would not start";
  LibraryHandle library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), font.c_str(), 0, &rawFace) != 0)
    return "cannot open the font '" + font + "'";
  FaceHandle face(rawFace);
  // A width of 0 means the same as the height.
  FT_Set_Pixel_Sizes(face.get(), 0, 14);

  struct Entry {
    std::string label;
    std::vector<uint8_t> png;
  };
  std::vector<Entry> entries;
  const std::vector<OutputFile> files = GenerateAll();
  for (const TextureRecipe& recipe : Catalogue()) {
    char metres[32];
    std::snprintf(metres, sizeof metres, "%g m", static_cast<double>(recipe.metresPerTile));
    for (const OutputFile& out : files) {
      if (out.name == recipe.name + ".png")
        entries.push_back({recipe.name + "  " + metres, out.bytes});
      if (out.name == recipe.name + "_normal.png")
        entries.push_back({recipe.name + " normal", out.bytes});
    }
  }

  // Rounds up, so a part-filled last row gets its space: 19 entries take 5 rows.
  const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
  Canvas canvas{kGap + kColumns * (kCell + kGap), kGap + rows * (kCell + kLabel + kGap), {}};
  canvas.rgb.assign(static_cast<size_t>(canvas.width) * canvas.height * 3, 34);
  for (size_t i = 0; i < entries.size(); ++i) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(
        entries[i].png.data(), static_cast<int>(entries[i].png.size()), &w, &h, &channels, 3);
    if (!pixels) return "cannot decode " + entries[i].label;
    // Shrink would skip or misread pixels for any other shape.
    if (w != h || w < kThumbnail || w % kThumbnail != 0) {
      stbi_image_free(pixels);
      return entries[i].label + ": not a square of a multiple of " + std::to_string(kThumbnail);
    }
    const std::vector<uint8_t> thumb = Shrink(pixels, w);
    stbi_image_free(pixels);
    const int left = kGap + static_cast<int>(i % kColumns) * (kCell + kGap);
    const int top = kGap + static_cast<int>(i / kColumns) * (kCell + kLabel + kGap);
    // The remainder wraps the thumbnail: columns 128 to 159 of a cell show columns 0 to 31 again,
    // which puts the seam inside the cell.
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        for (int c = 0; c < 3; ++c)
          canvas.rgb[(static_cast<size_t>(top + y) * canvas.width + left + x) * 3 + c] =
              thumb[(static_cast<size_t>(y % kThumbnail) * kThumbnail + x % kThumbnail) * 3 + c];
    DrawText(canvas, face.get(), entries[i].label, left + 2, top + kCell + 16);
  }
  const std::vector<uint8_t> png = EncodePng(canvas.rgb, canvas.width, canvas.height);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // EncodePng reports failure as an empty result.
  if (png.empty() || !out) return "cannot write " + file;
  return {};
}

}  // namespace texgen

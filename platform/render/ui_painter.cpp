/*
 * Draws the user interface over the current render target with OpenGL. Draw takes the sorted list
 * from the UiSystem, scales each item to target pixels and turns it into quads, with outline
 * copies queued before the graphic itself. Quad appends to the shared vertices_ buffer and Flush
 * sends that buffer out as one draw call, so the buffer must hold quads of a single mode and
 * texture at a time. Text is laid out again on each DrawText call from atlas metrics, while
 * pictures are loaded on first use and kept by name.
 */
#include "ui_painter.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"

namespace render {
namespace {

const char* kVertexShader = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// uMode receives the integer value of the Mode enum, so that numbering and these branches must
// change together. The last branch takes only the red channel of the texture, as coverage that
// scales the vertex alpha; the colour comes from the vertex alone.
const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  if (uMode == 0) fragColor = vColor;
  else if (uMode == 1) fragColor = texture(uTexture, vUv) * vColor;
  else fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD and is skipped alone.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  // Bytes go through unsigned char because a plain char may be signed, which would make the range
  // tests below fail for bytes from 0x80 up.
  const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
  // sequence.
  const int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  // A sequence cut off by the end of the string is caught here, before the loop could read past
  // it. The index still advances by one, so callers always make progress.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1, the mask 0x1F leaves
  // 3, and the loop gives (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Chinese, Japanese and Korean text breaks between any two characters.
bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x3000 && cp <= 0x303F);
}

// Closing punctuation never starts a line: it stays with the character before it.
bool ClosesText(char32_t cp) {
  switch (cp) {
    case U'\u3002':
    case U'\uFF0C':
    case U'\u3001':
    case U'\uFF01':
    case U'\uFF1F':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF09':
    case U'\u300B':
    case U'\u300D':
    case U'.':
    case U',':
    case U'!':
    case U'?':
    case U':':
    case U';':
    case U')':
      return true;
    default:
      return false;
  }
}

// One laid-out line. The width is the sum of the advances of its characters in pixels and must be
// recomputed whenever text is cut.
struct Line {
  std::vector<char32_t> text;
  float width = 0;
};

}  // namespace

UiPainter::UiPainter(engine::Engine& engine, std::filesystem::path contentRoot,
                     std::unique_ptr<GlyphAtlas> atlas)
    : engine_(engine),
      contentRoot_(std::move(contentRoot)),
      atlas_(std::move(atlas)),
      program_(kVertexShader, kFragmentShader, {"uProjection", "uMode", "uTexture"}) {
  glBindVertexArray(vao_.get());
  // The buffer must be bound before the layout is set, because a vertex array records the buffer
  // bound at that moment for each attribute. Locations 0, 1 and 2 match the vertex shader's
  // inputs.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  SetFloatLayout(
      static_cast<GLsizei>(sizeof(Vertex)),
      {{0, 2, offsetof(Vertex, x)}, {1, 2, offsetof(Vertex, u)}, {2, 4, offsetof(Vertex, r)}});
  glBindVertexArray(0);
}

UiPainter::~UiPainter() = default;

// Queues two triangles, six vertices without an index buffer, in target pixels with y growing
// upwards: (x0, y0) is the lower left corner and carries (u0, v0).
void UiPainter::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     engine::Vec4 c) {
  const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
      d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

// Draws what is queued and empties the queue. It relies on Draw having bound the program and the
// vertex array. An empty queue returns early and is not counted as a draw call.
void UiPainter::Flush(Mode mode, GLuint texture) {
  if (vertices_.empty()) return;
  glUniform1i(program_.Uniform("uMode"), static_cast<int>(mode));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  triangles_ += static_cast<long long>(vertices_.size() / 3);
  vertices_.clear();
}

// Returns the texture for a name, or 0 when there is none, which callers take as "draw the plain
// colour". Failures are remembered too, so a missing picture costs one disk access and one log
// line rather than one per frame.
GLuint UiPainter::Picture(const std::string& name) {
  if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.get();
  if (missingPictures_.count(name)) return 0;
  // Names are plain file names: nothing outside pictures/ is reachable.
  const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = nullptr;
  // A name that is not plain leaves pixels null and so ends in the same branch as a file that
  // cannot be loaded.
  if (plain) {
    const std::string path = (contentRoot_ / "pictures" / (name + ".png")).string();
    stbi_set_flip_vertically_on_load(1);  // GL's rows run bottom-up
    // Asking for 4 channels converts any file to RGBA, which matches the upload format below and
    // keeps each row a multiple of 4 bytes.
    pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  }
  if (!pixels) {
    engine_.log().Write("picture '" + name + "' not found in pictures/; drawing its colour");
    missingPictures_[name] = true;
    return 0;
  }
  GlTexture texture;
  glBindTexture(GL_TEXTURE_2D, texture.get());
  // No mipmaps are uploaded, so the minifying filter must be one that needs none; GL's default
  // would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  // The id is read before the wrapper is moved into the map.
  const GLuint name_ = texture.get();
  pictures_.emplace(name, std::move(texture));
  return name_;
}

// Lays out the label, places the block of lines in the rectangle, queues one quad per visible
// glyph and flushes them with the atlas texture. The rectangle is in target pixels and scale turns
// the font size into pixels: size 14 at scale 1.25 is 17.5, rounded to 18.
void UiPainter::DrawText(const ui::TextLabel& label, const ui::Rect& rect, float scale,
                         engine::Vec4 color) {
  const int pixelSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale)));
  const FontMetrics metrics = atlas_->Metrics(pixelSize);
  const float lineHeight = metrics.lineHeight * label.lineSpacing;
  const float maxWidth = rect.size().x;
  const bool wrap = label.horizontalOverflow == ui::HorizontalOverflow::Wrap;

  // Lay out lines: explicit breaks, then greedy wrapping at spaces or between CJK characters.
  std::vector<Line> lines(1);
  size_t lastBreak = 0;  // index in the current line after which it may break (0: none)
  // NextCodePoint moves i, so the loop header has no increment.
  for (size_t i = 0; i < label.text.size();) {
    const char32_t cp = NextCodePoint(label.text, i);
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      lines.emplace_back();
      lastBreak = 0;
      continue;
    }
    const float advance = atlas_->Get(cp, pixelSize, label.bold).advance;
    Line& line = lines.back();
    // The half pixel absorbs rounding in the widths. A line with no text takes its character
    // however wide it is, so a very narrow rectangle cannot cause endless wrapping. Spaces and
    // closing punctuation may run past the edge.
    if (wrap && line.width + advance > maxWidth + 0.5f && !line.text.empty() && cp != U' ' &&
        !ClosesText(cp)) {
      Line next;
      // Moves the unfinished word down. With "ab c" on the line and "d" overflowing, lastBreak is
      // 3, so "c" goes to the next line and "ab " stays. With no break point the word is split
      // right here.
      if (lastBreak > 0 && !BreaksAnywhere(cp)) {
        next.text.assign(line.text.begin() + static_cast<long>(lastBreak), line.text.end());
        line.text.resize(lastBreak);
      }
      while (!line.text.empty() && line.text.back() == U' ') line.text.pop_back();
      line.width = 0;
      for (char32_t c : line.text) line.width += atlas_->Get(c, pixelSize, label.bold).advance;
      for (char32_t c : next.text) next.width += atlas_->Get(c, pixelSize, label.bold).advance;
      lines.push_back(std::move(next));
      lastBreak = 0;
    }
    // Looked up again because push_back may have moved the lines, leaving the earlier reference
    // dangling.
    Line& current = lines.back();
    if (current.text.empty() && cp == U' ' && lines.size() > 1 && wrap)
      continue;  // no space at a wrapped start
    current.text.push_back(cp);
    current.width += advance;
    if (cp == U' ' || BreaksAnywhere(cp)) lastBreak = current.text.size();
  }
  // Truncate: only whole lines that fit, but always the first so a tight label shows.
  if (label.verticalOverflow == ui::VerticalOverflow::Truncate) {
    // For a rectangle 50 high and lines of 20, floor(50.5 / 20) keeps 2 lines.
    const auto fit =
        static_cast<size_t>(std::max(1.0f, std::floor((rect.size().y + 0.5f) / lineHeight)));
    if (lines.size() > fit) lines.resize(fit);
  }

  const int align = static_cast<int>(label.alignment);
  // TextAlignment is numbered row by row, so MiddleRight = 5 gives column 2 and row 1.
  const int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // The last line adds its glyph extent instead of a full line step. Three lines of 20 with
  // ascender 15 and descender -5 make 40 + 20 = 60.
  const float blockHeight =
      lineHeight * static_cast<float>(lines.size() - 1) + (metrics.ascender - metrics.descender);
  float top = rect.max.y;
  if (row == 1) top = rect.center().y + blockHeight / 2;
  if (row == 2) top = rect.min.y + blockHeight;
  float baseline = top - metrics.ascender;
  // Texture coordinates are valid only for the atlas generation they were read in, so the value is
  // noted before the first glyph is queued.
  const int generation = atlas_->generation();
  for (const Line& line : lines) {
    float x = rect.min.x;
    if (column == 1) x = rect.center().x - line.width / 2;
    if (column == 2) x = rect.max.x - line.width;
    x = std::round(x);
    const float y = std::round(baseline);
    for (char32_t cp : line.text) {
      const Glyph& g = atlas_->Get(cp, pixelSize, label.bold);
      if (atlas_->generation() != generation) {
        // The atlas started over under this label: draw what was queued with the old
        // texture content is impossible, so drop it and let the next frame redo it.
        vertices_.clear();
        return;
      }
      if (g.width > 0) {
        const float gx = x + static_cast<float>(g.bearingX);
        const float gy = y + static_cast<float>(g.bearingY);
        // gy is the top edge of the glyph, so the bottom edge gets v1 and the top edge v0.
        Quad(gx, gy - static_cast<float>(g.height), gx + static_cast<float>(g.width), gy, g.u0,
             g.v1, g.u1, g.v0, color);
      }
      x += g.advance;
    }
    baseline -= lineHeight;
  }
  Flush(Mode::Text, atlas_->texture());
}

void UiPainter::Draw(int targetWidth, int targetHeight, float pixelScale) {
  // Reset before the early returns, so the counters read zero for a frame without user interface.
  drawCalls_ = 0;
  triangles_ = 0;
  ui::UiSystem* system = ui::UiSystem::Of(engine_);
  if (!system) return;
  const std::vector<ui::DrawItem> items = system->CollectDrawList();
  if (items.empty()) return;

  // Items layer purely by their order in the list. Depth testing and culling are still off when
  // Draw returns; only blending and the vertex array are reset at the end.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that a translucent item does not thin out an opaque target: 0.5
  // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  const engine::Mat4 projection = glm::ortho(0.0f, static_cast<float>(targetWidth), 0.0f,
                                             static_cast<float>(targetHeight), -1.0f, 1.0f);
  glUniformMatrix4fv(program_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1i(program_.Uniform("uTexture"), 0);
  glBindVertexArray(vao_.get());

  for (const ui::DrawItem& item : items) {
    ui::Rect r = item.screenRect;
    r.min *= pixelScale;
    r.max *= pixelScale;
    const float scale = item.scale.y * pixelScale;
    const auto* text = dynamic_cast<const ui::TextLabel*>(item.graphic);
    const auto* image = dynamic_cast<const ui::Image*>(item.graphic);
    const ui::Outline* outline = item.graphic->object().GetComponent<ui::Outline>();
    std::vector<engine::Vec2> offsets;
    if (outline && outline->enabled()) {
      // All four sign combinations are used, so the signs of effectDistance make no difference.
      const engine::Vec2 d = outline->effectDistance * item.scale * pixelScale;
      offsets = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
    }
    engine::Vec4 outlineColor = outline ? outline->effectColor : engine::Vec4(0);
    // The outline fades with its graphic: alpha 0.5 on an item at 0.5 draws at 0.25.
    outlineColor.a *= item.color.a;

    if (text) {
      for (engine::Vec2 o : offsets) DrawText(*text, {r.min + o, r.max + o}, scale, outlineColor);
      DrawText(*text, r, scale, item.color);
    } else if (image) {
      const GLuint picture = image->picture.empty() ? 0 : Picture(image->picture);
      for (engine::Vec2 o : offsets)
        Quad(r.min.x + o.x, r.min.y + o.y, r.max.x + o.x, r.max.y + o.y, 0, 0, 1, 1, outlineColor);
      // The outline quads are solid rectangles even behind a picture, so they must go out before
      // the picture's quad is queued. Without an outline this does nothing.
      Flush(Mode::Solid, 0);
      Quad(r.min.x, r.min.y, r.max.x, r.max.y, 0, 0, 1, 1, item.color);
      Flush(picture ? Mode::Picture : Mode::Solid, picture);
    }
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace render

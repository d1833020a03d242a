#pragma once
// One owner per OpenGL object: each wrapper deletes its name when it goes, and moves
// but never copies. They must go before the context does.

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gl.h"

namespace render {

template <class Traits>
class GlName {
 public:
  GlName() { Traits::Create(name_); }
  explicit GlName(GLuint adopted) : name_(adopted) {}
  GlName(GlName&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      Reset();
      name_ = std::exchange(o.name_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { Reset(); }

  GLuint get() const { return name_; }
  void Reset() {
    if (name_) Traits::Destroy(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

struct BufferTraits {
  static void Create(GLuint& n) { glGenBuffers(1, &n); }
  static void Destroy(GLuint n) { glDeleteBuffers(1, &n); }
};
struct VertexArrayTraits {
  static void Create(GLuint& n) { glGenVertexArrays(1, &n); }
  static void Destroy(GLuint n) { glDeleteVertexArrays(1, &n); }
};
struct TextureTraits {
  static void Create(GLuint& n) { glGenTextures(1, &n); }
  static void Destroy(GLuint n) { glDeleteTextures(1, &n); }
};
struct FramebufferTraits {
  static void Create(GLuint& n) { glGenFramebuffers(1, &n); }
  static void Destroy(GLuint n) { glDeleteFramebuffers(1, &n); }
};
struct RenderbufferTraits {
  static void Create(GLuint& n) { glGenRenderbuffers(1, &n); }
  static void Destroy(GLuint n) { glDeleteRenderbuffers(1, &n); }
};
struct ProgramTraits {
  static void Create(GLuint& n) { n = glCreateProgram(); }
  static void Destroy(GLuint n) { glDeleteProgram(n); }
};

using GlBuffer = GlName<BufferTraits>;
using GlVertexArray = GlName<VertexArrayTraits>;
using GlTexture = GlName<TextureTraits>;
using GlFramebuffer = GlName<FramebufferTraits>;
using GlRenderbuffer = GlName<RenderbufferTraits>;
using GlProgram = GlName<ProgramTraits>;

// The shading language a context speaks. The renderer's and the painter's shaders are one
// source each, written in the common subset of GLSL 3.30 and GLSL ES 3.00, without a
// version line: the prologue of the current context's dialect goes before them.
enum class ShaderDialect { Glsl330, GlslEs300 };
// GlslEs300 when the current context is OpenGL ES ("OpenGL ES ..." as its version).
ShaderDialect CurrentShaderDialect();
// The lines put before every shader body: the version and, on ES, default precisions.
const char* ShaderPrologue(ShaderDialect dialect);

// A linked program from vertex and fragment bodies, each after the current context's
// prologue; throws std::runtime_error with the driver's log when a stage does not compile
// or the program does not link.
GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource);

// The shader set-up the renderer and the UI painter share: a built program and the
// locations of the uniforms its draws set, looked up once when it is built (string
// literals: the names are not copied, and a frame's lookups allocate nothing).
class ShaderProgram {
 public:
  ShaderProgram() = default;  // none yet (assign a built one)
  ShaderProgram(const char* vertexSource, const char* fragmentSource,
                std::initializer_list<const char*> uniforms);

  void Use() const { glUseProgram(program_.get()); }
  // The location of a uniform listed when built; -1 (ignored by GL) for any other.
  GLint Uniform(const char* name) const;
  GLuint get() const { return program_.get(); }

 private:
  GlProgram program_{0};
  std::vector<std::pair<const char*, GLint>> uniforms_;
};

// One float attribute of an interleaved vertex: shader location, float count, byte offset.
struct FloatAttribute {
  GLuint location;
  GLint floats;
  size_t offset;
};
// Declares the interleaved float layout (stride in bytes) of the bound array buffer on the
// bound vertex array: how every vertex the renderer and the UI painter draw is read.
void SetFloatLayout(GLsizei stride, std::initializer_list<FloatAttribute> attributes);

}  // namespace render

/*
 * Compiles and links shader programs, looks up their uniforms and describes vertex layouts; a GL
 * context must be current throughout. BuildProgram asks the context for its dialect, puts the
 * matching prologue before both sources and links them through two short-lived Shader objects. A
 * compile or link failure becomes a runtime_error carrying the driver's log.
 */
#include "gl_objects.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace render {
namespace {

class Shader {
 public:
  Shader(GLenum stage, const char* prologue, const char* body) : name_(glCreateShader(stage)) {
    // GL joins the two strings into one source. The #version line must come first, so it lives in
    // the prologue and a body must not bring its own.
    const char* parts[] = {prologue, body};
    glShaderSource(name_, 2, parts, nullptr);
    glCompileShader(name_);
    GLint ok = 0;
    glGetShaderiv(name_, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(name_, sizeof log, nullptr, log);
      // A constructor that throws never reaches the destructor, so the shader is deleted here.
      glDeleteShader(name_);
      throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
  }
  ~Shader() { glDeleteShader(name_); }
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  GLuint get() const { return name_; }

 private:
  GLuint name_;
};

}  // namespace

ShaderDialect CurrentShaderDialect() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Desktop contexts start this string with the version number, ES contexts with "OpenGL ES". A
  // null string, as without a current context, selects desktop GLSL.
  return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? ShaderDialect::GlslEs300
                                                               : ShaderDialect::Glsl330;
}

const char* ShaderPrologue(ShaderDialect dialect) {
  switch (dialect) {
    case ShaderDialect::GlslEs300:
      // ES has no default float precision in fragment shaders; highp is required of every
      // ES 3 device, and the fog and lighting need it.
      return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
             "sampler2DShadow;\n";
    case ShaderDialect::Glsl330:
      break;
  }
  return "#version 330 core\n";
}

GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource) {
  const char* prologue = ShaderPrologue(CurrentShaderDialect());
  Shader vs(GL_VERTEX_SHADER, prologue, vertexSource);
  Shader fs(GL_FRAGMENT_SHADER, prologue, fragmentSource);
  GlProgram program;
  glAttachShader(program.get(), vs.get());
  glAttachShader(program.get(), fs.get());
  glLinkProgram(program.get());
  // A shader still attached to a program is merely marked for deletion; detaching lets the Shader
  // destructors free it at once.
  glDetachShader(program.get(), vs.get());
  glDetachShader(program.get(), fs.get());
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return program;
}

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource,
                             std::initializer_list<const char*> uniforms)
    : program_(BuildProgram(vertexSource, fragmentSource)) {
  // The name pointers are stored as they are, so the strings must outlive this object; literals
  // do.
  for (const char* name : uniforms)
    uniforms_.emplace_back(name, glGetUniformLocation(program_.get(), name));
}

GLint ShaderProgram::Uniform(const char* name) const {
  for (const auto& [known, location] : uniforms_)
    if (std::strcmp(known, name) == 0) return location;
  // A name left out of the constructor's list also ends here, even if the program has that
  // uniform. GL silently ignores writes to location -1.
  return -1;
}

void SetFloatLayout(GLsizei stride, std::initializer_list<FloatAttribute> attributes) {
  for (const FloatAttribute& a : attributes) {
    // This changes the bound vertex array and captures the buffer bound to GL_ARRAY_BUFFER, so
    // bind both first. Offsets and stride are in bytes.
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(a.offset));
  }
}

}  // namespace render

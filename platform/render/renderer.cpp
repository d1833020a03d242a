#include "platform/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <stdexcept>
#include <vector>

#include "gl_objects.h"
#include "glyph_atlas.h"
#include "platform/core/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "shape_meshes.h"
#include "ui_painter.h"

namespace render {
namespace {

const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * 0.2 : 0.0;
  // Sky-lit from above, a little darker from below.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 color = uColor.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular;
  float fog = 1.0 - exp(-uFogDensity * length(uCameraPosition - vWorld));
  fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), uColor.a);
}
)";

const char* kParticleVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float glow = 1.0 - smoothstep(0.2, 1.0, length(vCorner));
  fragColor = vec4(vColor.rgb, vColor.a * glow);
}
)";

struct GpuMesh {
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei count = 0;
};

std::unique_ptr<GpuMesh> Upload(const MeshData& data) {
  auto mesh = std::make_unique<GpuMesh>();
  glBindVertexArray(mesh->vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  SetFloatLayout(6 * sizeof(float), {{0, 3, 0}, {1, 3, 3 * sizeof(float)}});
  glBindVertexArray(0);
  mesh->count = static_cast<GLsizei>(data.indices.size());
  return mesh;
}

// The system that puts the renderer into the engine's frame; it outlives the renderer
// (services stay until the engine goes) and does nothing once detached.
class RenderStage final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Render; }
  void Render() override {
    if (renderer) renderer->Draw();
  }
  struct Target {
    virtual ~Target() = default;
    virtual void Draw() = 0;
  };
  Target* renderer = nullptr;
};

}  // namespace

class Renderer::Impl final : public RenderStage::Target {
 public:
  Impl(engine::Engine& engine, std::filesystem::path contentRoot) : engine_(engine) {
    // Which of the two paths runs (desktop core or ES), as the driver names it.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    engine.log().Write(std::string("renderer: ") + (version ? version : "no GL version"));
    meshProgram_ =
        ShaderProgram(kMeshVertex, kMeshFragment,
                      {"uViewProjection", "uModel", "uNormalMatrix", "uColor", "uLightDirection",
                       "uLightColor", "uAmbient", "uCameraPosition", "uFogColor", "uFogDensity"});
    particleProgram_ = ShaderProgram(kParticleVertex, kParticleFragment, {"uViewProjection"});
    const auto font = FindDefaultFont();
    if (!font)
      throw std::runtime_error(
          "the WenQuanYi Micro Hei font is not installed (fonts-wqy-microhei)");
    painter_ = std::make_unique<UiPainter>(engine, std::move(contentRoot),
                                           std::make_unique<GlyphAtlas>(*font));
    for (MeshShape s : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Plane})
      shapes_[static_cast<int>(s)] = Upload(BuildShape(s));

    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_.get());
    SetFloatLayout(9 * sizeof(float),
                   {{0, 3, 0}, {1, 2, 3 * sizeof(float)}, {2, 4, 5 * sizeof(float)}});
    glBindVertexArray(0);

    stage_ = engine.Service<RenderStage>();
    if (!stage_) stage_ = &engine.AddService(std::make_unique<RenderStage>());
    stage_->renderer = this;
    ScreenCapture::Install(engine).SetWriter(
        [this](const CaptureRequest& r) { return WriteCapture(r); });
  }

  ~Impl() override {
    stage_->renderer = nullptr;
    if (ScreenCapture* capture = ScreenCapture::Of(engine_)) capture->SetWriter(nullptr);
  }

  void Draw() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawFrame(framebufferWidth_, framebufferHeight_, 1);
  }

  void DrawFrame(int width, int height, int superSize) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const std::vector<engine::Camera*> cameras = engine::Camera::AllEnabled(engine_);
    if (cameras.empty()) {
      glClearColor(0.08f, 0.09f, 0.11f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (engine::Camera* camera : cameras) {
      if (first) {
        const engine::Vec4 c = camera->clearColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        first = false;
      } else {
        glClear(GL_DEPTH_BUFFER_BIT);  // later cameras draw over the earlier ones
      }
      DrawMeshes(*camera);
      DrawParticles(*camera);
    }
    const float pixelScale =
        engine_.screenWidth() > 0
            ? static_cast<float>(width) / static_cast<float>(engine_.screenWidth())
            : static_cast<float>(superSize);
    painter_->Draw(width, height, pixelScale);
  }

  bool WriteCapture(const CaptureRequest& request) {
    const int w = std::max(1, engine_.screenWidth()) * request.superSize;
    const int h = std::max(1, engine_.screenHeight()) * request.superSize;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w > maxSize || h > maxSize) {
      engine_.log().Write("screenshot failed: " + std::to_string(w) + "x" + std::to_string(h) +
                          " is larger than the GPU allows: " + request.file.string());
      return false;
    }
    GlFramebuffer framebuffer;
    GlRenderbuffer color, depth;
    glBindRenderbuffer(GL_RENDERBUFFER, color.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      engine_.log().Write("screenshot failed: no offscreen target: " + request.file.string());
      return false;
    }
    DrawFrame(w, h, request.superSize);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);

    // GL rows run bottom-up; PNG rows top-down. The picture is opaque.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t from =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        const size_t to =
            (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        rgb[to] = rgba[from];
        rgb[to + 1] = rgba[from + 1];
        rgb[to + 2] = rgba[from + 2];
      }
    if (!stbi_write_png(request.file.string().c_str(), w, h, 3, rgb.data(), w * 3)) {
      engine_.log().Write("screenshot failed: cannot write " + request.file.string());
      return false;
    }
    return true;
  }

  void SetFramebufferSize(int w, int h) {
    framebufferWidth_ = w;
    framebufferHeight_ = h;
  }

 private:
  const GpuMesh& Capsule(float heightOverDiameter) {
    const int key = static_cast<int>(std::lround(std::clamp(heightOverDiameter, 1.0f, 20.0f) * 20));
    auto& mesh = capsules_[key];
    if (!mesh) mesh = Upload(BuildShape(MeshShape::Capsule, static_cast<float>(key) / 20));
    return *mesh;
  }

  void DrawMeshes(const engine::Camera& camera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // planes are seen from both sides
    glDisable(GL_BLEND);
    const ShaderProgram& p = meshProgram_;
    p.Use();
    const engine::Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Lighting light = SceneLighting(engine_);
    glUniform3fv(p.Uniform("uLightDirection"), 1, glm::value_ptr(light.direction));
    glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
    glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(light.ambient));
    const engine::Vec3 eye = camera.transform().position();
    glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(eye));
    const engine::Vec3 fog(camera.clearColor);
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(fog));
    // Thin haze: things at the far plane are mostly sky.
    glUniform1f(p.Uniform("uFogDensity"), 3.0f / std::max(10.0f, camera.farClip));
    const GLint model = p.Uniform("uModel");
    const GLint normalMatrix = p.Uniform("uNormalMatrix");
    const GLint color = p.Uniform("uColor");

    for (const MeshRenderer* m : MeshRenderer::AllVisible(engine_)) {
      engine::Mat4 matrix;
      const GpuMesh* mesh;
      if (m->shape == MeshShape::Capsule) {
        const float diameter = std::max(1e-4f, m->size.x);
        mesh = &Capsule(m->size.y / diameter);
        matrix = glm::scale(m->transform().localToWorld(), {m->size.x, m->size.x, m->size.z});
      } else {
        mesh = shapes_[static_cast<int>(m->shape)].get();
        matrix = m->ModelMatrix();
      }
      if (!mesh) continue;
      const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(matrix)));
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(matrix));
      glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
      glUniform4fv(color, 1, glm::value_ptr(m->color));
      glBindVertexArray(mesh->vao.get());
      glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
  }

  void DrawParticles(const engine::Camera& camera) {
    const std::vector<ParticleEffect*> effects = ParticleEffect::AllVisible(engine_);
    if (effects.empty()) return;
    // Camera axes in world space: the billboards face the camera.
    const engine::Vec3 right = camera.transform().right();
    const engine::Vec3 up = camera.transform().up();
    std::vector<float> v;
    for (const ParticleEffect* e : effects)
      for (const Particle& p : e->particles()) {
        const float half = e->SizeAt(p) * 0.5f;
        const engine::Vec4 c = e->ColorAt(p);
        const engine::Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (engine::Vec2 k : corners) {
          const engine::Vec3 pos = p.position + (right * k.x + up * k.y) * half;
          v.insert(v.end(), {pos.x, pos.y, pos.z, k.x, k.y, c.r, c.g, c.b, c.a});
        }
      }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive: flashes and sparks glow
    particleProgram_.Use();
    const engine::Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(particleProgram_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  engine::Engine& engine_;
  RenderStage* stage_ = nullptr;
  ShaderProgram meshProgram_;
  ShaderProgram particleProgram_;
  std::unique_ptr<UiPainter> painter_;
  std::map<int, std::unique_ptr<GpuMesh>> shapes_;
  std::map<int, std::unique_ptr<GpuMesh>> capsules_;
  GlVertexArray particleVao_;
  GlBuffer particleVbo_;
  int framebufferWidth_ = 1280, framebufferHeight_ = 720;
};

Renderer::Renderer(engine::Engine& engine, std::filesystem::path contentRoot)
    : impl_(std::make_unique<Impl>(engine, std::move(contentRoot))) {}
Renderer::~Renderer() = default;
void Renderer::SetFramebufferSize(int width, int height) {
  impl_->SetFramebufferSize(width, height);
}
void Renderer::DrawFrame(int width, int height, int superSize) {
  impl_->DrawFrame(width, height, superSize);
}
bool Renderer::WriteCapture(const CaptureRequest& request) {
  return impl_->WriteCapture(request);
}

}  // namespace render

/*
 * Draws the scene and the user interface with OpenGL and writes screenshots through the same
 * drawing code. RenderStage calls Draw in the engine's render step, a capture arrives through the
 * ScreenCapture writer, and both end in DrawFrame, which draws into the framebuffer bound on
 * entry. For each camera PrepareView fills the shared view_ and the shadow map; meshes, sky and
 * particles then read view_, so that order is fixed. Static shapes are merged by material and the
 * others drawn singly. A current GL context is needed throughout, destruction included.
 */
#include "platform/render/renderer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <stdexcept>
#include <vector>

#include "gl_objects.h"
#include "glyph_atlas.h"
#include "platform/core/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_quality.h"
#include "platform/render/sky.h"
#include "scene_shaders.h"
#include "shape_meshes.h"
#include "ui_painter.h"

namespace render {
namespace {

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

// Brightness is full within 0.2 of the centre and gone at distance 1, so the quad's corners
// (distance 1.41) do not show and the particle looks round. At distance 0.6 smoothstep gives 0.5,
// half the alpha.
const char* kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float glow = 1.0 - smoothstep(0.2, 1.0, length(vCorner));
  fragColor = vec4(vColor.rgb, vColor.a * glow);
}
)";

// Floats of one scene vertex: position, normal, texture position, texture normal, colour.
constexpr int kVertexFloats = 16;

struct GpuMesh {
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei count = 0;
};

// The index buffer binding is part of the vertex array's state, so the array is bound first and
// released after both buffers and the layout are set. Left bound, it would take on the next index
// buffer bound by other code.
std::unique_ptr<GpuMesh> Upload(const std::vector<float>& vertices,
                                const std::vector<uint32_t>& indices) {
  auto mesh = std::make_unique<GpuMesh>();
  glBindVertexArray(mesh->vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Attribute location, float count and byte offset, with a stride of 64 bytes. The order must
  // match what UploadShape and RefreshBatches write and what the mesh and shadow shaders read.
  SetFloatLayout(kVertexFloats * sizeof(float), {{0, 3, 0},
                                                 {1, 3, 3 * sizeof(float)},
                                                 {2, 3, 6 * sizeof(float)},
                                                 {3, 3, 9 * sizeof(float)},
                                                 {4, 4, 12 * sizeof(float)}});
  glBindVertexArray(0);
  mesh->count = static_cast<GLsizei>(indices.size());
  return mesh;
}

// A unit shape for single draws: its texture frame is the shape itself (the draw scales
// it) and its colour white (the draw tints it).
std::unique_ptr<GpuMesh> UploadShape(const MeshData& data) {
  // An incoming vertex is six floats, position then normal, and both are written twice. The bound
  // i + 5 drops an incomplete vertex at the end.
  std::vector<float> v;
  v.reserve(data.vertices.size() / 6 * kVertexFloats);
  for (size_t i = 0; i + 5 < data.vertices.size(); i += 6) {
    const float* p = &data.vertices[i];
    v.insert(v.end(),
             {p[0], p[1], p[2], p[3], p[4], p[5], p[0], p[1], p[2], p[3], p[4], p[5], 1, 1, 1, 1});
  }
  return Upload(v, data.indices);
}

// The lengths of a matrix's axes: how much it stretches the unit shape along each.
engine::Vec3 AxisScale(const engine::Mat4& m) {
  return {glm::length(engine::Vec3(m[0])), glm::length(engine::Vec3(m[1])),
          glm::length(engine::Vec3(m[2]))};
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

// The six planes of a view-projection's clip volume, pointing inwards (xyz normal, w offset).
using Planes = std::array<engine::Vec4, 6>;
// A point is inside when x, y and z lie between -w and w in clip space, and each of those six
// limits is a sum or difference of two matrix rows. GLM stores columns, so after the transpose
// t[3] + t[0] stands for x >= -w. Dividing by the normal's length turns plane distances into world
// units, which Outside compares with a radius.
Planes ClipPlanes(const engine::Mat4& m) {
  const engine::Mat4 t = glm::transpose(m);
  Planes p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (engine::Vec4& plane : p) plane /= glm::length(engine::Vec3(plane));
  return p;
}

// A sphere about the unit shape drawn with `matrix` is wholly outside one of the planes.
bool Outside(const Planes& planes, const engine::Mat4& matrix, float heightRatio) {
  const engine::Vec3 centre(matrix[3]);
  // For a unit box this is half its diagonal: scales of 1, 1, 1 give 0.5 * 1.73 = 0.87. A
  // capsule's height is in its mesh and not in the matrix, so heightRatio enlarges the sphere; a
  // ratio of 4 makes it four times as large. The sphere is generous, so a shape just out of view
  // may still be drawn.
  const float radius = 0.5f * std::max(1.0f, heightRatio) *
                       glm::length(engine::Vec3(glm::length(engine::Vec3(matrix[0])),
                                                glm::length(engine::Vec3(matrix[1])),
                                                glm::length(engine::Vec3(matrix[2]))));
  for (const engine::Vec4& plane : planes)
    if (glm::dot(engine::Vec3(plane), centre) + plane.w < -radius) return true;
  return false;
}

// Approximates the sRGB curve by a power of 2.2: 0.5 becomes about 0.22. Negative parts are cut to
// 0 first, as their power would be NaN.
engine::Vec3 ToLinear(engine::Vec3 c) {
  return glm::pow(glm::max(c, engine::Vec3(0)), engine::Vec3(2.2f));
}

}  // namespace

class Renderer::Impl final : public RenderStage::Target {
 public:
  Impl(engine::Engine& engine, std::filesystem::path contentRoot) : engine_(engine) {
    // Which of the two paths runs (desktop core or ES), as the driver names it.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    engine.log().Write(std::string("renderer: ") + (version ? version : "no GL version"));
    meshProgram_ = ShaderProgram(shaders::kMeshVertex, shaders::kMeshFragment,
                                 {"uViewProjection", "uModel",          "uNormalMatrix",
                                  "uTexScale",       "uShadowMatrix",   "uShadowNormalOffset",
                                  "uColor",          "uAlbedo",         "uTilesPerUnit",
                                  "uShininess",      "uLightDirection", "uLightColor",
                                  "uAmbientZenith",  "uAmbientHorizon", "uAmbientGround",
                                  "uFogColor",       "uCameraPosition", "uFogPerUnit",
                                  "uShadowMap",      "uShadowTexel",    "uShadowDistance",
                                  "uNormalMap",      "uFlashCount",     "uFlashPosRange",
                                  "uFlashColor"});
    shadowProgram_ = ShaderProgram(shaders::kShadowVertex, shaders::kShadowFragment,
                                   {"uLightViewProjection", "uModel"});
    skyProgram_ =
        ShaderProgram(shaders::kSkyVertex, shaders::kSkyFragment,
                      {"uInverseViewProjection", "uCameraPosition", "uSkyZenith", "uSkyHorizon",
                       "uSkyGround", "uLightDirection", "uSunColor", "uSunCos"});
    particleProgram_ = ShaderProgram(kParticleVertex, kParticleFragment, {"uViewProjection"});
    const auto font = FindDefaultFont();
    if (!font)
      throw std::runtime_error(
          "the WenQuanYi Micro Hei font is not installed (fonts-wqy-microhei)");
    LoadMaterials(contentRoot);
    painter_ = std::make_unique<UiPainter>(engine, std::move(contentRoot),
                                           std::make_unique<GlyphAtlas>(*font));
    // The capsule is not among these because its mesh depends on its proportions; Capsule builds
    // those on demand.
    for (MeshShape s : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Plane})
      shapes_[static_cast<int>(s)] = UploadShape(BuildShape(s));

    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_.get());
    SetFloatLayout(9 * sizeof(float),
                   {{0, 3, 0}, {1, 2, 3 * sizeof(float)}, {2, 4, 5 * sizeof(float)}});
    glBindVertexArray(0);
    particleVertices_.reserve(4096);

    // GL_TIME_ELAPSED queries are part of desktop GL 3.3. With another dialect none are made and
    // gpuMilliseconds stays at -1.
    timerQueries_ = CurrentShaderDialect() == ShaderDialect::Glsl330;
    if (timerQueries_) glGenQueries(static_cast<GLsizei>(queries_.size()), queries_.data());

    // A renderer made after an earlier one on the same engine finds the stage that one left
    // behind. The stage has a single slot, so one renderer is attached at a time.
    stage_ = engine.Service<RenderStage>();
    if (!stage_) stage_ = &engine.AddService(std::make_unique<RenderStage>());
    // From here on the engine can call back into this object, so what Draw and WriteCapture use is
    // built above. A missing font throws before this point and leaves no pointer behind.
    stage_->renderer = this;
    ScreenCapture::Install(engine).SetWriter(
        [this](const CaptureRequest& r) { return WriteCapture(r); });
  }

  ~Impl() override {
    // Both ways in are closed before the members go, since the stage outlives the renderer and the
    // writer holds a bare this. The query names are plain integers without an owner type, so they
    // are deleted by hand.
    stage_->renderer = nullptr;
    if (ScreenCapture* capture = ScreenCapture::Of(engine_)) capture->SetWriter(nullptr);
    if (timerQueries_) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
  }

  // Numbers are gathered in frame_ and copied to stats_ at the end, so stats() gives a finished
  // frame. counting_ is off outside this method, which keeps captures out of the statistics.
  void Draw() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    counting_ = true;
    frame_ = {};
    // The four queries are used in turn. One whose result has not been read is left alone, since
    // starting it again would discard that result, and the frame goes untimed.
    const bool timing = timerQueries_ && !queryBusy_[queryNext_];
    if (timing) glBeginQuery(GL_TIME_ELAPSED, queries_[queryNext_]);
    DrawFrame(framebufferWidth_, framebufferHeight_, 1);
    if (timing) {
      glEndQuery(GL_TIME_ELAPSED);
      queryBusy_[queryNext_] = true;
    }
    queryNext_ = (queryNext_ + 1) % queries_.size();
    if (timerQueries_) ReadTimers();
    frame_.gpuMilliseconds = lastGpuMilliseconds_;
    stats_ = frame_;
    counting_ = false;
  }

  // The target is whatever framebuffer the caller bound: the window's from Draw, an offscreen one
  // from WriteCapture. It is asked for first, because the scene target and the shadow map replace
  // the binding, and it is bound again afterwards, as WriteCapture reads its pixels from there.
  // superSize is only a fallback for the interface's scale.
  void DrawFrame(int width, int height, int superSize) {
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const QualityProfile& quality = ProfileOf(RenderQuality::Current(engine_));
    const std::vector<engine::Camera*>& cameras = engine::Camera::AllEnabled(engine_);
    // Done once, before the camera loop: the shadow and mesh passes of all cameras draw the same
    // merges.
    RefreshBatches();

    // The 3D scene at the quality's scale, stretched to the target afterwards.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * quality.renderScale)));
    // At Low (0.7) a 1280 x 720 target is drawn as 896 x 504. At High (1.0) the sizes agree, and
    // the extra target and the blit are skipped.
    const int sceneHeight =
        std::max(1, static_cast<int>(std::lround(height * quality.renderScale)));
    const bool scaled = sceneWidth != width || sceneHeight != height;
    if (scaled) {
      EnsureSceneTarget(sceneWidth, sceneHeight);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.get());
    }
    glViewport(0, 0, sceneWidth, sceneHeight);
    // glClear obeys the depth mask, so with writing off the old depth would stay.
    glDepthMask(GL_TRUE);
    if (cameras.empty()) {
      glClearColor(0.08f, 0.09f, 0.11f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (engine::Camera* camera : cameras) {
      if (first) {
        const engine::Vec4 c = camera->clearColor;
        glClearColor(c.r, c.g, c.b, 1);
      }
      // May render the shadow map, with its own framebuffer and viewport, hence the bind and the
      // second glViewport below. The clear colour set above survives, as the shadow pass clears
      // depth only.
      PrepareView(*camera, quality);
      glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneTarget_.get() : static_cast<GLuint>(target));
      glViewport(0, 0, sceneWidth, sceneHeight);
      glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                    : GL_DEPTH_BUFFER_BIT);  // later cameras draw over the earlier ones
      DrawMeshes(*camera);
      // Drawn for the first camera only: a later one has cleared the depth, so its sky would cover
      // the picture already there.
      if (first) DrawSky(*camera);
      DrawParticles(*camera);
      first = false;
    }
    if (scaled) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.get());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    // Back to full size after the blit. Drawn any earlier, the interface would be overwritten by
    // the stretched scene.
    glViewport(0, 0, width, height);
    // From interface units to target pixels: a screen 1280 wide captured at 2560 gives 2.
    const float pixelScale =
        engine_.screenWidth() > 0
            ? static_cast<float>(width) / static_cast<float>(engine_.screenWidth())
            : static_cast<float>(superSize);
    painter_->Draw(width, height, pixelScale);
    if (counting_) {
      frame_.drawCalls += painter_->drawCalls();
      frame_.triangles += painter_->triangles();
    }
  }
  // Draws one more frame offscreen at superSize times the screen's size, reads it back and writes
  // a PNG. Each failure is logged with the file name and gives false. The GL objects are locals
  // and live only for this call.
  bool WriteCapture(const CaptureRequest& request) {
    const int w = std::max(1, engine_.screenWidth()) * request.superSize;
    const int h = std::max(1, engine_.screenHeight()) * request.superSize;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked beforehand because storage above the limit is a GL error and would leave an
    // attachment without storage.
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
    // Draws into the framebuffer bound above. With a render scale below 1 this also resizes the
    // shared scene target to suit the capture, and the next window frame sizes it back.
    DrawFrame(w, h, request.superSize);
    // Multiplied as size_t: 32768 x 16384 pixels at 4 bytes are already beyond int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);

    // GL rows run bottom-up; PNG rows top-down. The picture is opaque.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Row 0 of the picture takes row h - 1 of the buffer: with 720 rows, y = 0 reads row 719.
        // Reading steps by four bytes and writing by three, as alpha is left out.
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

  const RenderStats& stats() const { return stats_; }
  void SetFeatures(const RenderFeatures& features) {
    features_ = features;
    batchSignature_ = kStale;  // rebuilt (or dropped) at the next frame
  }

 private:
  struct MaterialTexture {
    GlTexture albedo;
    GlTexture normals;
    float tilesPerUnit = 1;
    float shininess = 0;
  };

  // A merge of the static shapes of one material, in world space.
  struct Batch {
    Material material = Material::Plain;
    std::unique_ptr<GpuMesh> mesh;
  };

  // What PrepareView works out for one camera and the draw methods read. The single instance is
  // overwritten by the next camera, so each must be prepared and drawn before the following one.
  struct View {
    engine::Mat4 viewProjection{1};
    engine::Mat4 shadowViewProjection{1};
    engine::Mat4 shadowLookup{1};
    bool shadowed = false;
    float shadowDistance = 0;
    // One texel in texture coordinates (1 / size), whereas shadowNormalOffset is in world units.
    float shadowTexel = 0;
    float shadowNormalOffset = 0;
    float fogPerUnit = 0;
    Lighting light;
    SkyLook sky;  // colours in linear light
    engine::Vec3 ambientZenith{0}, ambientHorizon{0}, ambientGround{0};
  };

  void LoadMaterials(const std::filesystem::path& contentRoot) {
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t flat[4] = {128, 128, 255, 255};  // a normal map without relief
    for (int i = 0; i < kMaterialCount; ++i) {
      const MaterialInfo& info = InfoOf(static_cast<Material>(i));
      MaterialTexture& m = materials_[static_cast<size_t>(i)];
      // The floor guards the division: a tile length of 0 gives 100 tiles per unit, one of 2 gives
      // 0.5.
      m.tilesPerUnit = 1 / std::max(0.01f, info.metresPerTile);
      m.shininess = info.shininess;
      const std::filesystem::path folder = contentRoot / "textures";
      const std::string stem(info.file);
      // Colour pictures are stored as sRGB, which the sampler turns into linear light; normals are
      // data and load as plain RGBA8 below. An empty file name takes the fallback without a log
      // line.
      if (!LoadTexture(m.albedo, stem.empty() ? "" : folder / (stem + ".png"), GL_SRGB8_ALPHA8,
                       white) &&
          !stem.empty())
        engine_.log().Write("renderer: material " + std::string(info.name) +
                            " has no texture (textures/" + stem + ".png): drawn in its colour");
      LoadTexture(m.normals, stem.empty() ? "" : folder / (stem + "_normal.png"), GL_RGBA8, flat);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // A repeating, mipmapped texture from a PNG, or the one-pixel `fallback` when there is no
  // file (false then).
  static bool LoadTexture(const GlTexture& texture, const std::filesystem::path& file,
                          GLenum format, const uint8_t* fallback) {
    int w = 1, h = 1, channels = 0;
    stbi_uc* pixels =
        file.empty() ? nullptr : stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    // The fallback holds one pixel, so a larger size would make GL read past its four bytes. Files
    // are decoded to 4 channels whatever the PNG holds, to match GL_RGBA.
    if (!pixels) w = h = 1;
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels ? pixels : fallback);
    if (pixels) stbi_image_free(pixels);
    // The mipmapped filter below needs the whole chain; without it the texture would be incomplete
    // and could not be sampled.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return pixels != nullptr;
  }

  void EnsureSceneTarget(int w, int h) {
    if (w == sceneTargetWidth_ && h == sceneTargetHeight_) return;
    sceneTarget_ = GlFramebuffer();
    sceneColor_ = GlRenderbuffer();
    sceneDepth_ = GlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              sceneColor_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth_.get());
    sceneTargetWidth_ = w;
    sceneTargetHeight_ = h;
  }

  void EnsureShadowMap(int size) {
    // The size starts at 0, so the first call builds the map; later ones do so only when the
    // quality brings another size.
    if (size == shadowMapSize_) return;
    shadowMap_ = GlTexture();
    shadowTarget_ = GlFramebuffer();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each lookup is already a 2 x 2 soft test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    // The target has no colour attachment, so colour drawing and reading are switched off; a
    // desktop GL may call it incomplete otherwise. glDrawBuffers with one entry is used because ES
    // has no glDrawBuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowMapSize_ = size;
  }

  // The camera's matrices, the light, the sky and fog, and the shadow map for this camera.
  void PrepareView(const engine::Camera& camera, const QualityProfile& quality) {
    View& v = view_;
    v.viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    v.light = SceneLighting(engine_);
    // Colours go to linear light before anything scales them. Halving 0.5 after the conversion
    // gives 0.11, before it 0.05.
    v.light.color = ToLinear(v.light.color);
    const Sky* sky = Sky::Main(engine_);
    // Without a Sky the look comes from the camera's clear colour and far clip, and the ambient
    // light below comes from the light instead of the sky's colours.
    v.sky =
        sky ? sky->ToLook() : SkyFromClearColor(engine::Vec3(camera.clearColor), camera.farClip);
    v.sky.zenith = ToLinear(v.sky.zenith);
    v.sky.horizon = ToLinear(v.sky.horizon);
    v.sky.ground = ToLinear(v.sky.ground);
    if (sky) {
      v.ambientZenith = v.sky.zenith * v.sky.ambientStrength;
      v.ambientHorizon = v.sky.horizon * v.sky.ambientStrength;
      v.ambientGround = v.sky.ground * v.sky.ambientStrength;
    } else {  // the light's own ambient, a little darker from below
      const engine::Vec3 ambient = ToLinear(v.light.ambient);
      v.ambientZenith = ambient;
      v.ambientHorizon = ambient * 0.8f;
      v.ambientGround = ambient * 0.6f;
    }
    // A fog distance of 200 at Low (0.6) gives 1 / 120 per unit. The floor of 0.1 keeps the
    // divisor above zero, and a sky without a fog distance gives 0.
    v.fogPerUnit =
        v.sky.fogDistance > 0 ? 1 / (v.sky.fogDistance * std::max(0.1f, quality.fogScale)) : 0;
    v.shadowed = features_.shadows && quality.shadowMapSize > 0;
    if (v.shadowed) {
      // The fit comes first: it sets the matrix and the map that DrawShadowMap uses.
      FitShadow(camera, quality);
      DrawShadowMap();
    }
  }

  // One map fitted around the part of the view within the shadow distance: a sphere about
  // that slice of the frustum (its size does not turn with the camera) seen along the
  // light, moved in whole texels so edges do not crawl as the camera moves.
  void FitShadow(const engine::Camera& camera, const QualityProfile& quality) {
    View& v = view_;
    const float distance = std::min(quality.shadowDistance, camera.farClip);
    const engine::Mat4 inverse = glm::inverse(camera.ProjectionMatrix() * camera.ViewMatrix());
    const engine::Vec3 eye = camera.transform().position();
    std::array<engine::Vec3, 8> corners;
    int n = 0;
    for (float z : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
          // Takes a corner of the clip cube back to world space; dividing by w undoes the
          // perspective.
          const engine::Vec4 p = inverse * engine::Vec4(x, y, z, 1);
          engine::Vec3 world = engine::Vec3(p) / p.w;
          if (z > 0) {  // pull the far corners in to the shadow distance
            const engine::Vec3 ray = world - eye;
            // Depth along the view direction and not the ray's length, so the shortened corners
            // still lie in one flat plane. With a distance of 40, a corner 100 deep has its ray
            // scaled by 0.4.
            const float along = glm::dot(ray, camera.transform().forward());
            if (along > distance) world = eye + ray * (distance / along);
          }
          corners[static_cast<size_t>(n++)] = world;
        }
    engine::Vec3 centre(0);
    for (const engine::Vec3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const engine::Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);  // whole units: the texel size stays put
    const engine::Vec3 dir = v.light.direction;
    // lookAt breaks down when up is parallel to the view direction, so z replaces y for a light
    // shining almost straight up or down.
    const engine::Vec3 up = std::abs(dir.y) > 0.99f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
    const float back = radius + 60;  // casters behind the slice (walls, roofs) still count
    const engine::Mat4 lightView = glm::lookAt(centre - dir * back, centre, up);
    // The light's eye sits `back` units before the centre and the far plane `radius` beyond it.
    // With a radius of 30 the eye is 90 away and depth runs from 0.1 to 120, which keeps casters
    // up to about 60 units in front of the sphere.
    engine::Mat4 lightProjection =
        glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
    const float size =
        static_cast<float>(shadowMapSize_ > 0 ? shadowMapSize_ : quality.shadowMapSize);
    // Finds where the world's origin falls in the map, in texels, and shifts it to a whole one;
    // fixed points then keep their place within a texel. An origin.x of 0.3 at size 2048 is 307.2
    // texels, so the shift is -0.2 texels, or -0.2 * 2 / 2048 in clip units.
    const engine::Vec4 origin = lightProjection * lightView * engine::Vec4(0, 0, 0, 1);
    const engine::Vec2 texels = engine::Vec2(origin) * (size / 2);
    const engine::Vec2 snap = (glm::round(texels) - texels) * (2 / size);
    // An orthographic projection leaves w at 1, so adding to the translation column moves the map
    // by just that much.
    lightProjection[3][0] += snap.x;
    lightProjection[3][1] += snap.y;
    v.shadowViewProjection = lightProjection * lightView;
    // Clip coordinates run from -1 to 1, texture coordinates and stored depth from 0 to 1: halving
    // and adding 0.5 takes -1 to 0 and 1 to 1.
    const engine::Mat4 toTexture = glm::translate(engine::Mat4(1), engine::Vec3(0.5f)) *
                                   glm::scale(engine::Mat4(1), engine::Vec3(0.5f));
    v.shadowLookup = toTexture * v.shadowViewProjection;
    v.shadowDistance = distance;
    v.shadowTexel = 1 / size;
    // One and a half texels in world units. With radius 32 and size 2048 a texel is 64 / 2048 =
    // 0.031 and the offset 0.047.
    v.shadowNormalOffset = 2 * radius / size * 1.5f;
    EnsureShadowMap(quality.shadowMapSize);
  }

  void DrawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.get());
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, so surfaces do not shadow themselves.
    // It is switched off at the end, or the mesh pass would be shifted too.
    glPolygonOffset(2, 4);
    const ShaderProgram& p = shadowProgram_;
    p.Use();
    glUniformMatrix4fv(p.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(view_.shadowViewProjection));
    const GLint model = p.Uniform("uModel");
    const engine::Mat4 identity(1);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(identity));
    for (const Batch& b : batches_) DrawIndexed(*b.mesh);
    // Shapes smaller than a few texels of the map cast nothing one could see.
    const float smallest = 3 * view_.shadowNormalOffset;
    // Culled against the light's volume and not the camera's, since a shape out of view can still
    // throw a shadow into it. A normal offset of 0.047 puts the size limit at 0.14 units, which is
    // 4.5 texels.
    ForEachSingle(view_.shadowViewProjection,
                  [&](const MeshRenderer& m, const GpuMesh& mesh, const engine::Mat4& matrix) {
                    if (!m.castShadows) return;
                    const engine::Vec3 scale = AxisScale(matrix);
                    if (std::max({scale.x, scale.y, scale.z}) < smallest) return;
                    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(matrix));
                    DrawIndexed(mesh);
                  });
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }

  void DrawIndexed(const GpuMesh& mesh) {
    glBindVertexArray(mesh.vao.get());
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    Count(mesh.count / 3);
  }

  // Shadow map draws come through here as well, so the totals cover that pass too.
  void Count(long long triangles) {
    if (!counting_) return;
    ++frame_.drawCalls;
    frame_.triangles += triangles;
  }

  // The ratio is clamped to 1..20 and rounded to steps of 1/20, so nearly equal capsules share a
  // mesh and the cache holds at most 381 of them. A ratio of 2.03 gets key 41 and is drawn as
  // 2.05.
  const GpuMesh& Capsule(float heightOverDiameter) {
    const int key = static_cast<int>(std::lround(std::clamp(heightOverDiameter, 1.0f, 20.0f) * 20));
    auto& mesh = capsules_[key];
    if (!mesh) mesh = UploadShape(BuildShape(MeshShape::Capsule, static_cast<float>(key) / 20));
    return *mesh;
  }

  // The unit mesh and drawn matrix of one shape.
  const GpuMesh* MeshOf(const MeshRenderer& m, engine::Mat4& matrix) {
    // The height is in the mesh, so y is scaled by the diameter like x; scaling by size.y would
    // distort the round ends. Size (0.5, 2, 0.5) takes the mesh of ratio 4, scaled by 0.5. The
    // small lower limit avoids a division by zero.
    if (m.shape == MeshShape::Capsule) {
      const float diameter = std::max(1e-4f, m.size.x);
      matrix = glm::scale(m.transform().localToWorld(), {m.size.x, m.size.x, m.size.z});
      return &Capsule(m.size.y / diameter);
    }
    matrix = m.ModelMatrix();
    // A shape without an uploaded mesh gives null here, which the callers check.
    return shapes_[static_cast<int>(m.shape)].get();
  }

  // The one test of whether a shape belongs in a merge. The signature, the merging and
  // ForEachSingle all ask it and so agree on who draws what.
  bool Batched(const MeshRenderer& m) const {
    return features_.staticBatching && m.batchStatic && m.color.a >= 1;
  }

  // Every shape not in a merge that may show in the clip volume of `viewProjection`, with
  // its mesh and matrix.
  template <class F>
  void ForEachSingle(const engine::Mat4& viewProjection, F&& draw) {
    const Planes planes = ClipPlanes(viewProjection);
    for (const MeshRenderer* m : MeshRenderer::AllVisible(engine_)) {
      if (Batched(*m)) continue;
      engine::Mat4 matrix;
      const GpuMesh* mesh = MeshOf(*m, matrix);
      const float heightRatio =
          m->shape == MeshShape::Capsule ? m->size.y / std::max(1e-4f, m->size.x) : 1;
      if (mesh && !(features_.culling && Outside(planes, matrix, heightRatio)))
        draw(*m, *mesh, matrix);
    }
  }

  // What the merges were built from: a change to any static shape (one more or fewer, moved,
  // recoloured) changes it.
  uint64_t StaticSignature() {
    if (!features_.staticBatching) return 0;
    // An FNV-style hash over 64-bit words. Order counts, so the same shapes in another order also
    // cause a rebuild.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
    for (const MeshRenderer* m : MeshRenderer::AllVisible(engine_)) {
      if (!Batched(*m)) continue;
      mix(reinterpret_cast<uintptr_t>(m));
      // What RefreshBatches bakes into the vertices has to be mixed in here, or a change to it
      // would not show until something else changed.
      mix(static_cast<uint64_t>(m->material) << 8 | static_cast<uint64_t>(m->shape));
      const engine::Mat4 world = m->transform().localToWorld();
      // The bottom row of an affine matrix is fixed at 0, 0, 0, 1, so three rows are enough.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
          float f = world[c][r];
          uint32_t bits;
          std::memcpy(&bits, &f, sizeof bits);
          mix(bits);
        }
      for (int c = 0; c < 4; ++c) {
        uint32_t bits;
        std::memcpy(&bits, &m->color[c], sizeof bits);
        mix(bits);
      }
      for (int c = 0; c < 3; ++c) {
        uint32_t bits;
        std::memcpy(&bits, &m->size[c], sizeof bits);
        mix(bits);
      }
    }
    return h;
  }

  void RefreshBatches() {
    const uint64_t signature = StaticSignature();
    if (signature == batchSignature_) return;
    // Stored before the early return, so switching batching off clears the merges once and not at
    // each frame.
    batchSignature_ = signature;
    batches_.clear();
    if (!features_.staticBatching) return;
    std::array<std::vector<float>, kMaterialCount> vertices;
    std::array<std::vector<uint32_t>, kMaterialCount> indices;
    for (const MeshRenderer* m : MeshRenderer::AllVisible(engine_)) {
      if (!Batched(*m)) continue;
      // Built afresh because merging needs the vertices in main memory, while the shared meshes
      // are on the GPU.
      MeshData data = BuildShape(
          m->shape, m->shape == MeshShape::Capsule ? m->size.y / std::max(1e-4f, m->size.x) : 2);
      engine::Mat4 matrix;
      if (!MeshOf(*m, matrix)) continue;
      // The inverse transpose keeps normals at right angles to their surfaces under unequal
      // scaling; the matrix itself would tilt them.
      const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(matrix)));
      const engine::Vec3 texScale = AxisScale(matrix);
      const size_t k = static_cast<size_t>(m->material);
      std::vector<float>& v = vertices[k];
      // Number of the shape's first vertex in the material's list. With 24 vertices already there,
      // the shape's index 2 becomes 26.
      const uint32_t base = static_cast<uint32_t>(v.size() / kVertexFloats);
      for (size_t i = 0; i + 5 < data.vertices.size(); i += 6) {
        const engine::Vec3 p(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2]);
        const engine::Vec3 n(data.vertices[i + 3], data.vertices[i + 4], data.vertices[i + 5]);
        const engine::Vec3 world = engine::Vec3(matrix * engine::Vec4(p, 1));
        const engine::Vec3 wn = engine::SafeNormalize(normals * n);
        // The texture frame is scaled but neither turned nor moved, so the pattern stays fixed to
        // the shape.
        const engine::Vec3 tp = p * texScale;
        const engine::Vec4 c = m->color;
        v.insert(v.end(), {world.x, world.y, world.z, wn.x, wn.y, wn.z, tp.x, tp.y, tp.z, n.x, n.y,
                           n.z, c.r, c.g, c.b, c.a});
      }
      for (uint32_t index : data.indices) indices[k].push_back(base + index);
    }
    for (size_t k = 0; k < vertices.size(); ++k) {
      // A material without static shapes gets no batch, which saves an empty draw.
      if (indices[k].empty()) continue;
      Batch b;
      b.material = static_cast<Material>(k);
      b.mesh = Upload(vertices[k], indices[k]);
      batches_.push_back(std::move(b));
    }
  }

  // Needs meshProgram_ in use, because glUniform acts on the current program. Units 0 and 2 match
  // the sampler numbers set in DrawMeshes, and unit 0 is left active.
  void BindMaterial(Material material) {
    const MaterialTexture& m = materials_[static_cast<size_t>(material)];
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.normals.get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.albedo.get());
    glUniform1f(meshProgram_.Uniform("uTilesPerUnit"), m.tilesPerUnit);
    glUniform1f(meshProgram_.Uniform("uShininess"), m.shininess);
  }

  // Up to four effects that light their surroundings this frame, the strongest first
  // found; their colours are given in linear light, as the shader adds them.
  void SetFlashLights(const ShaderProgram& p) {
    constexpr int kMaxFlashes = 4;
    std::array<engine::Vec4, kMaxFlashes> posRange{};
    std::array<engine::Vec3, kMaxFlashes> color{};
    int count = 0;
    for (const ParticleEffect* e : ParticleEffect::AllEnabled(engine_)) {
      const float strength = e->LightStrength();
      // Effects are taken in list order, and once four are found the rest are passed over. Unused
      // slots stay zero.
      if (strength <= 0 || count == kMaxFlashes) continue;
      posRange[count] = engine::Vec4(e->transform().position(), e->lightRange);
      // Strength multiplies after the conversion: a colour part of 0.5 at strength 1 gives 0.22 *
      // 2 = 0.44.
      color[count] = glm::pow(engine::Vec3(e->startColor), engine::Vec3(2.2f)) * (2.0f * strength);
      ++count;
    }
    glUniform1i(p.Uniform("uFlashCount"), count);
    glUniform4fv(p.Uniform("uFlashPosRange"), kMaxFlashes, glm::value_ptr(posRange[0]));
    glUniform3fv(p.Uniform("uFlashColor"), kMaxFlashes, glm::value_ptr(color[0]));
  }

  void DrawMeshes(const engine::Camera& camera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // planes are seen from both sides
    glDisable(GL_BLEND);
    const ShaderProgram& p = meshProgram_;
    const View& v = view_;
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(v.shadowLookup));
    glUniform1f(p.Uniform("uShadowNormalOffset"), v.shadowNormalOffset);
    glUniform1f(p.Uniform("uShadowTexel"), v.shadowTexel);
    glUniform1f(p.Uniform("uShadowDistance"), v.shadowed ? v.shadowDistance : 0);
    glUniform3fv(p.Uniform("uLightDirection"), 1, glm::value_ptr(v.light.direction));
    glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(v.light.color));
    glUniform3fv(p.Uniform("uAmbientZenith"), 1, glm::value_ptr(v.ambientZenith));
    glUniform3fv(p.Uniform("uAmbientHorizon"), 1, glm::value_ptr(v.ambientHorizon));
    glUniform3fv(p.Uniform("uAmbientGround"), 1, glm::value_ptr(v.ambientGround));
    const engine::Vec3 eye = camera.transform().position();
    glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(v.sky.horizon));
    glUniform1f(p.Uniform("uFogPerUnit"), v.fogPerUnit);
    SetFlashLights(p);
    glUniform1i(p.Uniform("uAlbedo"), 0);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    glUniform1i(p.Uniform("uNormalMap"), 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, v.shadowed ? shadowMap_.get() : 0);
    const GLint model = p.Uniform("uModel");
    const GLint normalMatrix = p.Uniform("uNormalMatrix");
    const GLint texScale = p.Uniform("uTexScale");
    const GLint color = p.Uniform("uColor");

    const engine::Mat4 identity(1);
    const glm::mat3 identity3(1);
    const engine::Vec3 one(1);
    const engine::Vec4 white(1);
    // Merged vertices already carry their place, texture scale and colour, so these four are
    // neutral for them. They must be set before the single shapes, which overwrite them.
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform3fv(texScale, 1, glm::value_ptr(one));
    glUniform4fv(color, 1, glm::value_ptr(white));
    for (const Batch& b : batches_) {
      BindMaterial(b.material);
      DrawIndexed(*b.mesh);
      if (counting_) ++frame_.staticBatches;
    }
    // Bound outright so that `bound` matches the GL state whatever the last merge used. After that
    // a material is bound only when it differs from the previous shape's.
    Material bound = Material::Plain;
    BindMaterial(bound);
    ForEachSingle(v.viewProjection,
                  [&](const MeshRenderer& m, const GpuMesh& mesh, const engine::Mat4& matrix) {
                    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(matrix)));
                    const engine::Vec3 scale = AxisScale(matrix);
                    if (m.material != bound) BindMaterial(bound = m.material);
                    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(matrix));
                    glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
                    glUniform3fv(texScale, 1, glm::value_ptr(scale));
                    glUniform4fv(color, 1, glm::value_ptr(m.color));
                    DrawIndexed(mesh);
                  });
    glBindVertexArray(0);
    // Takes the shadow map off its unit before it is next rendered into, as a texture must not be
    // read and drawn to at once. Unit 0 is left active for code that binds without choosing one,
    // such as EnsureShadowMap.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }

  void DrawSky(const engine::Camera& camera) {
    const View& v = view_;
    glEnable(GL_DEPTH_TEST);
    // A fragment at the cleared depth of 1 passes GL_LEQUAL, where GL_LESS would refuse it.
    glDepthFunc(GL_LEQUAL);  // only where no surface was drawn
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const ShaderProgram& p = skyProgram_;
    p.Use();
    const engine::Mat4 inverse = glm::inverse(v.viewProjection);
    glUniformMatrix4fv(p.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    const engine::Vec3 eye = camera.transform().position();
    glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform3fv(p.Uniform("uSkyZenith"), 1, glm::value_ptr(v.sky.zenith));
    glUniform3fv(p.Uniform("uSkyHorizon"), 1, glm::value_ptr(v.sky.horizon));
    glUniform3fv(p.Uniform("uSkyGround"), 1, glm::value_ptr(v.sky.ground));
    glUniform3fv(p.Uniform("uLightDirection"), 1, glm::value_ptr(v.light.direction));
    glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(v.light.color));
    // sunSize is an angle in degrees: 2 gives 0.9994. A size of 0 or less sends 1, the cosine of
    // no angle at all.
    const float sunCos = v.sky.sunSize > 0 ? std::cos(glm::radians(v.sky.sunSize)) : 1.0f;
    glUniform1f(p.Uniform("uSunCos"), sunCos);
    glBindVertexArray(skyVao_.get());
    // skyVao_ has no attributes, so the shader places the three vertices itself; a core profile
    // still demands that a vertex array is bound.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Count(1);
    glBindVertexArray(0);
    // Writing must be on again, or the next camera's depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }

  void DrawParticles(const engine::Camera& camera) {
    // Camera axes in world space: the billboards face the camera.
    const engine::Vec3 right = camera.transform().right();
    const engine::Vec3 up = camera.transform().up();
    std::vector<float>& v = particleVertices_;
    v.clear();
    for (const ParticleEffect* e : ParticleEffect::AllEnabled(engine_))
      for (const Particle& p : e->particles()) {
        const float half = e->SizeAt(p) * 0.5f;
        const engine::Vec4 c = e->ColorAt(p);
        // Two triangles in units of half the particle's size, so SizeAt is the full width of the
        // quad.
        const engine::Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (engine::Vec2 k : corners) {
          const engine::Vec3 pos = p.position + (right * k.x + up * k.y) * half;
          v.insert(v.end(), {pos.x, pos.y, pos.z, k.x, k.y, c.r, c.g, c.b, c.a});
        }
      }
    if (v.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by surfaces but write no depth, so they do not hide one another.
    // Additive blending does not depend on order, which spares sorting them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive: flashes and sparks glow
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(view_.viewProjection));
    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    // Nine floats a vertex, three vertices a triangle: ten particles make 540 floats, 60 vertices
    // and 20 triangles.
    Count(static_cast<long long>(v.size() / 27));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // The oldest timings whose results are back, without waiting for the GPU.
  void ReadTimers() {
    for (size_t i = 0; i < queries_.size(); ++i) {
      if (!queryBusy_[i]) continue;
      GLuint available = 0;
      glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available) continue;
      GLuint64 nanoseconds = 0;
      glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &nanoseconds);
      lastGpuMilliseconds_ = static_cast<double>(nanoseconds) / 1e6;
      // Frees the slot for Draw, which leaves busy queries alone.
      queryBusy_[i] = false;
    }
  }

  engine::Engine& engine_;
  // Owned by the engine as a service, not by the renderer.
  RenderStage* stage_ = nullptr;
  ShaderProgram meshProgram_;
  ShaderProgram shadowProgram_;
  ShaderProgram skyProgram_;
  ShaderProgram particleProgram_;
  std::unique_ptr<UiPainter> painter_;
  std::map<int, std::unique_ptr<GpuMesh>> shapes_;
  std::map<int, std::unique_ptr<GpuMesh>> capsules_;
  std::array<MaterialTexture, kMaterialCount> materials_;
  std::vector<Batch> batches_;
  // What the merges were built from; kStale matches no scene (an empty one signs 0 when
  // merging is off, the FNV offset basis when it is on).
  static constexpr uint64_t kStale = 1;
  uint64_t batchSignature_ = kStale;
  RenderFeatures features_;
  View view_;
  GlTexture shadowMap_{0};
  GlFramebuffer shadowTarget_{0};
  int shadowMapSize_ = 0;
  GlFramebuffer sceneTarget_{0};
  GlRenderbuffer sceneColor_{0}, sceneDepth_{0};
  int sceneTargetWidth_ = 0, sceneTargetHeight_ = 0;
  GlVertexArray skyVao_;
  GlVertexArray particleVao_;
  GlBuffer particleVbo_;
  std::vector<float> particleVertices_;
  bool timerQueries_ = false;
  // Four slots let results come back some frames late while new frames are still timed.
  std::array<GLuint, 4> queries_{};
  std::array<bool, 4> queryBusy_{};
  size_t queryNext_ = 0;
  double lastGpuMilliseconds_ = -1;
  bool counting_ = false;
  RenderStats frame_;
  RenderStats stats_;
  // In force until SetFramebufferSize is first called.
  int framebufferWidth_ = 1280, framebufferHeight_ = 720;
};

Renderer::Renderer(engine::Engine& engine, std::filesystem::path contentRoot)
    : impl_(std::make_unique<Impl>(engine, std::move(contentRoot))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;
void Renderer::SetFramebufferSize(int width, int height) {
  impl_->SetFramebufferSize(width, height);
}
// The caller binds the target first. Frames drawn this way do not enter the statistics, as
// counting_ is off.
void Renderer::DrawFrame(int width, int height, int superSize) {
  impl_->DrawFrame(width, height, superSize);
}
bool Renderer::WriteCapture(const CaptureRequest& request) {
  return impl_->WriteCapture(request);
}
const RenderStats& Renderer::stats() const {
  return impl_->stats();
}
void Renderer::SetFeatures(const RenderFeatures& features) {
  impl_->SetFeatures(features);
}

}  // namespace render

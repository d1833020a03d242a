// Draws a small scene with 3D shapes and a panel with a Chinese label in a real (hidden)
// window, captures it and checks the picture: not blank, the sky where the sky is, and
// the label's pixels inside the label's rectangle and nowhere else on the panel. Every
// case runs on both paths: the desktop's OpenGL 3.3 core and the phones' OpenGL ES 3.0;
// the two captures of the scene are compared. Runs under xvfb-run; without a display (or
// without the context asked for) it is skipped.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/input/input_module.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_module.h"
#include "platform/render/render_quality.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sdl_window.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_module.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 2, -4], "rotation": [10, 0, 0],
   "components": [{"type": "Camera", "clearColor": [0.5, 0.7, 0.9, 1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "shape": "Plane", "color": [0.4, 0.6, 0.35, 1], "size": [100, 1, 100]}]},
  {"name": "Box", "position": [0.8, 0.6, 3], "rotation": [0, 30, 0],
   "components": [{"type": "MeshRenderer", "shape": "Box", "color": [0.9, 0.4, 0.2, 1]}]},
  {"name": "Ball", "position": [-1.2, 0.7, 3], "components": [{"type": "MeshRenderer", "shape": "Sphere", "color": [0.2, 0.4, 0.9, 1]}]},
  {"name": "Pill", "position": [2.2, 1, 4], "components": [{"type": "MeshRenderer", "shape": "Capsule", "color": [0.9, 0.8, 0.2, 1], "size": [0.6, 2, 0.6]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
       {"type": "LayoutRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [420, 160]},
       {"type": "Image", "color": [0.05, 0.05, 0.08, 1]}],
     "children": [
       {"name": "Label", "components": [
          {"type": "LayoutRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [-40, 60]},
          {"type": "TextLabel", "text": "你好，世界", "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}]}]}]}
]})";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // (x, y) in screen pixels, origin bottom-left like the engine's screen points.
  const uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                 static_cast<size_t>(x)) *
                3];
  }
  bool White(int x, int y) const {
    const uint8_t* p = At(x, y);
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
  }
  int CountWhite(ui::Rect r, int scale) const {
    int n = 0;
    for (int y = static_cast<int>(r.min.y) * scale; y < static_cast<int>(r.max.y) * scale; ++y)
      for (int x = static_cast<int>(r.min.x) * scale; x < static_cast<int>(r.max.x) * scale; ++x)
        n += White(x, y);
    return n;
  }
};

Picture Load(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return p;
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

// One window, engine and renderer drawing the scene on one GL path.
class SceneWindow {
 public:
  // Empty `skipReason()` when the window opened. `prepare` may add content (textures) to
  // the folder before the renderer starts.
  explicit SceneWindow(bool gles, const char* scene = kScene,
                       const std::function<void(const testing_support::TempDir&)>& prepare = {}) {
    try {
      render::WindowOptions options;
      options.hidden = true;
      options.gles = gles;
      window_ = std::make_unique<render::GlWindow>(options);
    } catch (const render::WindowError& e) {
      skipReason_ = e.what();
      return;
    }
    engine::RegisterCoreTypes(e_.types());
    ui::RegisterUiTypes(e_.types());
    render::RegisterRenderTypes(e_.types());
    dir_.Write("build.json", R"({"scenes": ["Main"]})");
    dir_.Write("scenes/Main.json", scene);
    if (prepare) prepare(dir_);
    engine::ContentLibrary::Install(e_, dir_.path());
    input::InstallInput(e_);
    ui::InstallUi(e_);
    render::InstallRenderData(e_);
    e_.SetScreenSize(1280, 720);
    e_.LoadSceneNow("Main");
    renderer_ = std::make_unique<render::Renderer>(e_, dir_.path());
    renderer_->SetFramebufferSize(1280, 720);
  }
  ~SceneWindow() {
    renderer_.reset();  // before the context goes
    window_.reset();
  }
  const std::string& skipReason() const { return skipReason_; }
  engine::Engine& engine() { return e_; }
  render::Renderer& renderer() { return *renderer_; }
  const testing_support::TempDir& dir() const { return dir_; }
  // Draws a frame and captures it.
  Picture Capture(const std::string& name = "capture.png") {
    const std::filesystem::path file = dir_.path() / name;
    e_.RunFrames(1);
    render::ScreenCapture::Of(e_)->Capture(file);
    e_.RunFrames(1);
    return Load(file);
  }

 private:
  std::string skipReason_;
  testing_support::TempDir dir_;
  engine::Engine e_;
  std::unique_ptr<render::GlWindow> window_;
  std::unique_ptr<render::Renderer> renderer_;
};

const char* PathName(bool gles) {
  return gles ? "OpenGlEs30" : "OpenGl33Core";
}

class WindowRenderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<SceneWindow>(GetParam());
    if (!scene_->skipReason().empty()) GTEST_SKIP() << scene_->skipReason();
  }
  void TearDown() override { scene_.reset(); }

  engine::Engine& e() { return scene_->engine(); }
  const std::filesystem::path& dir() const { return scene_->dir().path(); }

  std::unique_ptr<SceneWindow> scene_;
};

TEST_P(WindowRenderTest, SceneAndChineseLabelLandWhereTheyBelong) {
  // Kept in the test's folder to look at.
  const std::filesystem::path file =
      std::string("window_render_test_") + PathName(GetParam()) + ".png";
  e().RunFrames(2);
  render::ScreenCapture::Of(e())->Capture(file);
  e().RunFrames(1);
  const Picture pic = Load(file);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // Not blank: sky, ground, the shapes' shading and the panel give many colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3 * 7)
    colours.insert(static_cast<uint32_t>(pic.rgb[i]) << 16 |
                   static_cast<uint32_t>(pic.rgb[i + 1]) << 8 | pic.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u);
  const uint8_t* sky = pic.At(1200, 700);
  EXPECT_NEAR(sky[2], 0.9 * 255, 30);
  EXPECT_GT(sky[2], sky[0]);

  const auto* label = e().FindByPath("Canvas/Panel/Label")->GetComponent<ui::LayoutRect>();
  const auto* panel = e().FindByPath("Canvas/Panel")->GetComponent<ui::LayoutRect>();
  const ui::Rect labelRect = label->screenRect();
  const ui::Rect panelRect = panel->screenRect();
  EXPECT_GT(pic.CountWhite(labelRect, 1), 800);  // five 40 px characters
  // The panel outside the label's rectangle holds no text.
  EXPECT_EQ(pic.CountWhite({panelRect.min, {panelRect.max.x, labelRect.min.y - 1}}, 1), 0);
  const uint8_t* panelPixel =
      pic.At(static_cast<int>(panelRect.min.x) + 3, static_cast<int>(panelRect.min.y) + 3);
  EXPECT_LT(panelPixel[0], 30);
  // The path asked for is the path that drew.
  EXPECT_EQ(e().log().Contains("renderer: OpenGL ES"), GetParam());
}

TEST_P(WindowRenderTest, SuperSizedCaptureDoublesTheSizeAndKeepsTheLayout) {
  const std::filesystem::path file = dir() / "big.png";
  e().RunFrames(1);
  render::CaptureScreenshot(e(), file, 2);
  e().RunFrames(1);
  const Picture pic = Load(file);
  ASSERT_EQ(pic.width, 2560);
  ASSERT_EQ(pic.height, 1440);
  const ui::Rect labelRect =
      e().FindByPath("Canvas/Panel/Label")->GetComponent<ui::LayoutRect>()->screenRect();
  EXPECT_GT(pic.CountWhite(labelRect, 2), 4 * 800);
  EXPECT_EQ(
      pic.CountWhite(
          {{labelRect.max.x + 40, labelRect.min.y}, {labelRect.max.x + 300, labelRect.max.y}}, 2),
      0);
}

TEST_P(WindowRenderTest, UnwritableCaptureIsLoggedNotFatal) {
  render::CaptureScreenshot(e(), dir() / "no-such-folder" / "x.png");
  e().RunFrames(1);
  EXPECT_TRUE(e().log().Contains("screenshot failed: cannot write"));
  EXPECT_EQ(render::ScreenCapture::Of(e())->capturesWritten(), 0);
}

TEST_P(WindowRenderTest, ShadowsOnlyDarkenAndFallWhereTheShapesBlockTheSun) {
  const Picture lit = scene_->Capture("shadowed.png");
  scene_->renderer().SetFeatures({.staticBatching = true, .shadows = false});
  const Picture unshadowed = scene_->Capture("unshadowed.png");
  ASSERT_EQ(lit.rgb.size(), unshadowed.rgb.size());
  size_t darker = 0, brighter = 0;
  for (size_t i = 0; i < lit.rgb.size(); i += 3) {
    const int d = (lit.rgb[i] + lit.rgb[i + 1] + lit.rgb[i + 2]) -
                  (unshadowed.rgb[i] + unshadowed.rgb[i + 1] + unshadowed.rgb[i + 2]);
    darker += d < -60;
    brighter += d > 24;
  }
  EXPECT_GT(darker, 3000u);  // the shapes' shadows on the ground and their own far sides
  EXPECT_LT(brighter, 50u);
  // Open ground in front of the shapes and the sky stay as they were: shadows fall only
  // where something blocks the sun.
  for (const auto& [x, y] : {std::pair{640, 30}, std::pair{100, 200}, std::pair{1200, 700}}) {
    const uint8_t* a = lit.At(x, y);
    const uint8_t* b = unshadowed.At(x, y);
    EXPECT_NEAR(a[0] + a[1] + a[2], b[0] + b[1] + b[2], 12) << x << ", " << y;
  }
  EXPECT_LT(darker, lit.rgb.size() / 3 / 4);
}

// An effect with a light range lights the surfaces round it while its particles live,
// in its colour, and nothing beyond its range; without one it lights nothing. (The
// particles are drawn fully transparent, so only the light differs between the frames.)
TEST_P(WindowRenderTest, AFlashLightsTheSurfacesWithinItsRange) {
  engine::SceneObject& flash = e().CreateObject("Flash");
  flash.transform().SetPosition({-1.2f, 0.3f, 1.5f});  // on the ground before the ball
  auto* fx = flash.AddComponent<render::ParticleEffect>();
  fx->startColor = {1, 0.5f, 0.1f, 0};
  fx->endColor = {1, 0.5f, 0.1f, 0};
  fx->lifetime = 30;
  fx->speed = 0;
  fx->Play();
  const Picture dark = scene_->Capture("flash_off.png");
  fx->lightRange = 3;
  const Picture lit = scene_->Capture("flash_on.png");
  ASSERT_EQ(lit.rgb.size(), dark.rgb.size());
  size_t redder = 0, darker = 0;
  for (size_t i = 0; i < lit.rgb.size(); i += 3) {
    redder += lit.rgb[i] > dark.rgb[i] + 20 && lit.rgb[i] > lit.rgb[i + 2] + 20;
    darker += lit.rgb[i] + 2 < dark.rgb[i];
  }
  EXPECT_GT(redder, 2000u);
  EXPECT_EQ(darker, 0u);
  // Far beyond the range (the ground at the right edge, the sky) nothing changed.
  for (const auto& [x, y] : {std::pair{1270, 60}, std::pair{640, 700}}) {
    const uint8_t* a = lit.At(x, y);
    const uint8_t* b = dark.At(x, y);
    EXPECT_NEAR(a[0] + a[1] + a[2], b[0] + b[1] + b[2], 3) << x << ", " << y;
  }
}

TEST_P(WindowRenderTest, DrawFiguresCountTheFrameAndTheDesktopTimesTheGpu) {
  e().RunFrames(8);
  const render::RenderStats& stats = scene_->renderer().stats();
  // Shadow map and scene draw the four shapes each; then the sky and the interface.
  EXPECT_GE(stats.drawCalls, 10);
  EXPECT_GT(stats.triangles, 2000);  // the sphere and the capsule alone
  if (GetParam())
    EXPECT_EQ(stats.gpuMilliseconds, -1);  // ES has no timer queries without an extension
  else
    EXPECT_GT(stats.gpuMilliseconds, 0);
}

TEST_P(WindowRenderTest, LowQualityDrawsTheSceneSmallerButTheInterfaceAtFullSize) {
  const Picture high = scene_->Capture("high.png");
  render::RenderQuality::Set(e(), render::Quality::Low);
  const Picture low = scene_->Capture("low.png");
  ASSERT_EQ(low.width, 1280);
  ASSERT_EQ(low.height, 720);
  const ui::Rect labelRect =
      e().FindByPath("Canvas/Panel/Label")->GetComponent<ui::LayoutRect>()->screenRect();
  // The text is as crisp: the same white pixels, give or take a few on the glyphs' rims.
  EXPECT_NEAR(low.CountWhite(labelRect, 1), high.CountWhite(labelRect, 1), 20);
  // The scene was drawn smaller and stretched: its edges are softer, so it differs.
  size_t differing = 0;
  for (size_t i = 0; i < low.rgb.size(); ++i) differing += std::abs(low.rgb[i] - high.rgb[i]) > 12;
  EXPECT_GT(differing, 500u);
  const uint8_t* sky = low.At(1200, 700);
  EXPECT_GT(sky[2], sky[0]);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, WindowRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(PathName(param.param));
                         });

// The same scene through both paths gives the same picture, up to the drivers' rounding
// and the edges' rasterisation: a shader that reads differently in one dialect (a lost
// precision, a changed default) shows up as a region of wrong colour.
TEST(WindowRenderPathsTest, BothPathsDrawTheSameScene) {
  Picture captures[2];
  for (const bool gles : {false, true}) {
    SceneWindow scene(gles);
    if (!scene.skipReason().empty()) GTEST_SKIP() << scene.skipReason();
    const std::filesystem::path file = scene.dir().path() / "scene.png";
    scene.engine().RunFrames(1);
    render::ScreenCapture::Of(scene.engine())->Capture(file);
    scene.engine().RunFrames(1);
    captures[gles ? 1 : 0] = Load(file);
  }
  const Picture& core = captures[0];
  const Picture& es = captures[1];
  ASSERT_EQ(core.width, es.width);
  ASSERT_EQ(core.height, es.height);
  ASSERT_EQ(core.rgb.size(), es.rgb.size());
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < core.rgb.size(); i += 3) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(core.rgb[i + c] - es.rgb[i + c]));
    worst = std::max(worst, d);
    differing += d > 8;
  }
  // Edges and antialiased glyph rims may differ; surfaces may not.
  EXPECT_LT(differing, core.rgb.size() / 3 / 200) << "worst channel difference " << worst;
}

}  // namespace

namespace {

// A row of static crates on a static floor, seen from above.
constexpr const char* kCrates = R"({"objects": [
  {"name": "Camera", "position": [0, 12, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "clearColor": [0.5, 0.7, 0.9, 1]}]},
  {"name": "Sun", "rotation": [60, 20, 0], "components": [{"type": "Light"}]},
  {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Box", "material": "Wood", "size": [8, 0.1, 2], "batchStatic": true}]},
  {"name": "Crates", "children": [
    {"name": "C1", "position": [-6, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C2", "position": [-4, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C3", "position": [-2, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C4", "position": [0, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C5", "position": [2, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C6", "position": [4, 0.5, 3], "components": [{"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]},
    {"name": "C7", "position": [6, 0.5, 3], "components": [{"type": "MeshRenderer", "shape": "Sphere", "color": [0.9, 0.3, 0.2, 1], "batchStatic": true}]},
    {"name": "Moving", "position": [0, 0.5, -3], "components": [{"type": "MeshRenderer", "material": "Metal"}]}]}
]})";

// The wood texture of the folder: left half black, right half white.
void WriteHalfBlackTexture(const testing_support::TempDir& dir) {
  std::vector<uint8_t> pixels(64 * 64 * 3);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c)
        pixels[static_cast<size_t>((y * 64 + x) * 3 + c)] = x < 32 ? 0 : 255;
  std::filesystem::create_directories(dir.path() / "textures");
  stbi_write_png((dir.path() / "textures" / "planks.png").string().c_str(), 64, 64, 3,
                 pixels.data(), 64 * 3);
}

class WindowMaterialTest : public ::testing::TestWithParam<bool> {};

TEST_P(WindowMaterialTest, StaticShapesMergeIntoFewerDrawsThatLookTheSame) {
  SceneWindow scene(GetParam(), kCrates, WriteHalfBlackTexture);
  if (!scene.skipReason().empty()) GTEST_SKIP() << scene.skipReason();
  const Picture merged = scene.Capture("merged.png");
  const int mergedCalls = scene.renderer().stats().drawCalls;
  EXPECT_EQ(scene.renderer().stats().staticBatches, 2);  // the wood, the plain sphere
  scene.renderer().SetFeatures({.staticBatching = false, .shadows = true});
  const Picture single = scene.Capture("single.png");
  const int singleCalls = scene.renderer().stats().drawCalls;
  EXPECT_EQ(singleCalls - mergedCalls, 2 * (8 - 2))  // 8 shapes become 2, in both passes
      << mergedCalls << " merged, " << singleCalls << " one by one";
  size_t differing = 0;
  for (size_t i = 0; i < merged.rgb.size(); ++i)
    differing += std::abs(merged.rgb[i] - single.rgb[i]) > 8;
  EXPECT_LT(differing, merged.rgb.size() / 1000);

  // A static shape that moves after all is not left behind in the merge.
  scene.renderer().SetFeatures({});
  scene.engine().RunFrames(1);  // merged again
  scene.engine().Find("C4")->transform().SetPosition({0, 0.5, -20});
  const Picture moved = scene.Capture("moved.png");
  differing = 0;
  for (size_t i = 0; i < merged.rgb.size(); ++i)
    differing += std::abs(merged.rgb[i] - moved.rgb[i]) > 30;
  EXPECT_GT(differing, 1000u);
}

TEST_P(WindowMaterialTest, TexturesRepeatByWorldSizeInsteadOfStretching) {
  SceneWindow scene(GetParam(), kCrates, WriteHalfBlackTexture);
  if (!scene.skipReason().empty()) GTEST_SKIP() << scene.skipReason();
  // Merged (the repeat is worked out when merging) and drawn on its own (in the shader).
  for (const bool merged : {true, false}) {
    scene.renderer().SetFeatures({.staticBatching = merged});
    const Picture pic = scene.Capture();
    // Along the screen's middle row the 8-unit floor shows its 1-unit texture 8 times: 16
    // changes between dark and light (a stretched texture would show 2).
    const int y = pic.height / 2;
    int darkest = 255 * 3, brightest = 0;
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p = pic.At(x, y);
      darkest = std::min(darkest, p[0] + p[1] + p[2]);
      brightest = std::max(brightest, p[0] + p[1] + p[2]);
    }
    ASSERT_GT(brightest - darkest, 200);  // the sun lights the white half well
    // Counted with a margin each way, so the filtered edges count once; the grey around
    // the floor counts as dark.
    const int high = darkest + (brightest - darkest) * 7 / 10;
    const int low = darkest + (brightest - darkest) * 3 / 10;
    int changes = 0;
    bool light = false;
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p = pic.At(x, y);
      const int v = p[0] + p[1] + p[2];
      if ((v > high && !light) || (v < low && light)) {
        light = !light;
        ++changes;
      }
    }
    EXPECT_NEAR(changes, 16, 2) << (merged ? "merged" : "on its own");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, WindowMaterialTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(PathName(param.param));
                         });

}  // namespace

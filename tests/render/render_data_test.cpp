// The scene data the renderer reads, headless: materials named in content (strictly), the
// lists of visible shapes, lights and skies as objects come and go, and the quality choice
// with its default by screen size and its place in the store.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/core/script_commands.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/render_quality.h"
#include "platform/render/sky.h"
#include "platform/store/key_value_store.h"
#include "support/temp_dir.h"

namespace {

// Gives each test its own content folder and engine. A test passes Load the JSON array of a
// scene's objects, then inspects the engine, or checks the returned text when the load should
// fail.
class RenderDataTest : public ::testing::Test {
 protected:
  // The component types are registered before the first load because scenes name them by string.
  // The build list holds the one scene "Main", so Load needs to rewrite just that scene's file.
  RenderDataTest() {
    engine::RegisterCoreTypes(e.types());
    render::RegisterRenderTypes(e.types());
    dir.Write("build.json", R"({"scenes": ["Main"]})");
  }
  // The load's error, or "" when the scene loaded.
  std::string Load(const std::string& objects) {
    dir.Write("scenes/Main.json", R"({"objects": )" + objects + "}");
    try {
      // The library is installed on the first call. A second Load in the same test reuses it and
      // reads the rewritten scene file.
      if (!engine::ContentLibrary::Of(e)) engine::ContentLibrary::Install(e, dir.path());
      e.LoadSceneNow("Main");
    } catch (const engine::ContentError& err) {
      // A content error becomes a value the test can examine; an exception of another type escapes
      // and fails the test.
      return err.what();
    }
    return "";
  }
  // Declared before the engine so that it is destroyed after it: the folder still exists while the
  // engine shuts down.
  testing_support::TempDir dir;
  engine::Engine e;
};

TEST_F(RenderDataTest, MaterialsAreNamedInContentAndAnUnknownOneFailsTheLoad) {
  ASSERT_EQ(Load(R"([{"name": "Crate", "components": [
      {"type": "MeshRenderer", "material": "Wood", "batchStatic": true}]}])"),
            "");
  const auto* crate = e.Find("Crate")->GetComponent<render::MeshRenderer>();
  EXPECT_EQ(crate->material, render::Material::Wood);
  EXPECT_TRUE(crate->batchStatic);
  EXPECT_EQ(render::InfoOf(crate->material).file, "planks");

  // crate points into the first scene, so its checks come before this second load.
  const std::string error = Load(R"([{"name": "Statue", "components": [
      {"type": "MeshRenderer", "material": "Marble"}]}])");
  // The message has to contain the bad value, so that whoever wrote the content can find it.
  EXPECT_NE(error.find("Marble"), std::string::npos) << error;
}

// Every material but Plain names a texture that ships, with a positive world size.
TEST(MaterialTableTest, EveryTexturedMaterialHasItsTextureInTheContent) {
  const char* content = std::getenv("FPS_CONTENT_DIR");
  // Without the content folder the test fails rather than skips.
  ASSERT_NE(content, nullptr);
  for (int i = 0; i < render::kMaterialCount; ++i) {
    const render::MaterialInfo& info = render::InfoOf(static_cast<render::Material>(i));
    EXPECT_GT(info.metresPerTile, 0) << info.name;
    // Index 0 is Plain, which has no texture file; its tile size has still been checked above.
    if (i == 0) continue;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(content) / "textures" /
                                        (std::string(info.file) + ".png")))
        << info.name;
  }
}

TEST_F(RenderDataTest, VisibleListsFollowHidingDisablingAndDestruction) {
  ASSERT_EQ(Load(R"([
      {"name": "A", "components": [{"type": "MeshRenderer"}, {"type": "Light", "intensity": 2}]},
      {"name": "B", "components": [{"type": "MeshRenderer"}, {"type": "Light", "intensity": 3},
                                   {"type": "Sky", "fogDistance": 40}]},
      {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}, {"type": "Sky"}]}])"),
            "");
  auto* a = e.Find("A")->GetComponent<render::MeshRenderer>();
  auto* b = e.Find("B")->GetComponent<render::MeshRenderer>();
  // The lists are compared with their order: A comes before B as in the scene, and the inactive
  // object is absent.
  EXPECT_EQ(render::MeshRenderer::AllVisible(e), (std::vector<render::MeshRenderer*>{a, b}));
  // A's light is the main one although B's is stronger (3 against 2), so brightness does not
  // decide.
  EXPECT_EQ(render::Light::Main(e)->intensity, 2);
  EXPECT_EQ(render::Sky::Main(e)->fogDistance, 40);

  e.Find("A")->SetActive(false);
  EXPECT_EQ(render::MeshRenderer::AllVisible(e), (std::vector<render::MeshRenderer*>{b}));
  EXPECT_EQ(render::Light::Main(e)->intensity, 3);
  e.FindIncludingHidden("A")->SetActive(true);
  // This switches off B's renderer alone; its object stays active, so its light and sky still
  // count.
  b->SetEnabled(false);
  EXPECT_EQ(render::MeshRenderer::AllVisible(e), (std::vector<render::MeshRenderer*>{a}));
  e.FindIncludingHidden("Hidden")->SetActive(true);
  // The two are A and Hidden, as B's renderer is still disabled.
  EXPECT_EQ(render::MeshRenderer::AllVisible(e).size(), 2u);

  e.Find("B")->Destroy();
  // The destruction is checked after a frame has run.
  e.RunFrames(1);
  EXPECT_EQ(render::Light::Main(e)->intensity, 2);
  EXPECT_EQ(render::Sky::Main(e)->fogDistance, render::Sky().fogDistance);  // the other sky
  e.LoadSceneNow("Main");  // a fresh copy replaces the scene: nothing of the old one stays
  // a and b belong to the replaced scene and must not be used here. The count is again A and B:
  // B's renderer is enabled in the file and Hidden is inactive once more.
  EXPECT_EQ(render::MeshRenderer::AllVisible(e).size(), 2u);
}

TEST(SkyTest, WithoutASkyTheClearColourIsTheHorizonAndContentValuesAreKeptInRange) {
  const render::SkyLook plain = render::SkyFromClearColor({0.5f, 0.7f, 0.9f}, 300);
  EXPECT_EQ(plain.horizon, engine::Vec3(0.5f, 0.7f, 0.9f));
  EXPECT_EQ(plain.sunSize, 0);
  EXPECT_GT(plain.fogDistance, 0);
  render::Sky sky;
  sky.fogDistance = -5;
  sky.ambientStrength = -1;
  sky.sunSize = 90;
  const render::SkyLook look = sky.ToLook();
  EXPECT_EQ(look.fogDistance, 0);  // no fog rather than fog growing nearer than the eye
  EXPECT_EQ(look.ambientStrength, 0);
  EXPECT_LE(look.sunSize, 20);
}

TEST(RenderQualityTest, DefaultFollowsTheScreenSize) {
  // 1280x720 and 1600x720 differ in width alone yet get High and Medium, so height by itself does
  // not decide. A screen of size zero gets High.
  struct Case {
    int width, height;
    render::Quality expected;
  } cases[] = {
      {1280, 720, render::Quality::High},    {1600, 720, render::Quality::Medium},
      {2340, 1080, render::Quality::Medium}, {1920, 1080, render::Quality::Medium},
      {2560, 1600, render::Quality::Low},    {0, 0, render::Quality::High},
  };
  for (const Case& c : cases) {
    engine::Engine e;
    e.SetScreenSize(c.width, c.height);
    EXPECT_EQ(render::RenderQuality::Current(e), c.expected) << c.width << "x" << c.height;
  }
  // Each step up spends more: a finer shadow map reaching further, a larger scene, less fog.
  for (int q = 0; q < 2; ++q) {
    // The loop compares Low with Medium, then Medium with High, and so relies on the enum running
    // from 0 to 2 in that order.
    const render::QualityProfile& lower = render::ProfileOf(static_cast<render::Quality>(q));
    const render::QualityProfile& higher = render::ProfileOf(static_cast<render::Quality>(q + 1));
    EXPECT_LT(lower.shadowMapSize, higher.shadowMapSize);
    EXPECT_LT(lower.shadowDistance, higher.shadowDistance);
    EXPECT_LT(lower.renderScale, higher.renderScale);
    EXPECT_LT(lower.fogScale, higher.fogScale);
  }
  EXPECT_EQ(render::ProfileOf(render::Quality::High).renderScale, 1.0f);
}

TEST(RenderQualityTest, TheChoiceIsStoredAndReadBackAndABadStoredValueIsIgnored) {
  // The folder outlives the three engines below, which is how a choice passes from one to the
  // next.
  testing_support::TempDir data;
  {
    engine::Engine e;
    // This size defaults to Low, so a later High can only have come from the stored choice.
    e.SetScreenSize(2560, 1600);
    engine::KeyValueStore::Install(e, data.path());
    render::InstallRenderData(e);
    EXPECT_EQ(render::RenderQuality::Current(e), render::Quality::Low);
    engine::ScriptCommands::Of(e).Find("quality")->run("high");
    EXPECT_EQ(render::RenderQuality::Current(e), render::Quality::High);
    // The rejected name must leave the earlier choice alone: the next engine still reads High.
    EXPECT_THROW(engine::ScriptCommands::Of(e).Find("quality")->run("ultra"), engine::ScriptError);
  }
  {
    engine::Engine e;  // the next start of the app
    e.SetScreenSize(2560, 1600);
    engine::KeyValueStore& store = engine::KeyValueStore::Install(e, data.path());
    // The fallback -1 would show that nothing was stored; 2 is High.
    EXPECT_EQ(store.GetInt(render::RenderQuality::kStoreKey, -1), 2);
    EXPECT_EQ(render::RenderQuality::Current(e), render::Quality::High);
    // 7 lies outside the qualities 0 to 2 and is left for the next engine to find.
    store.SetInt(render::RenderQuality::kStoreKey, 7);
  }
  {
    engine::Engine e;
    e.SetScreenSize(2560, 1600);
    engine::KeyValueStore::Install(e, data.path());
    // The bad value is neither used nor clamped to High: the choice falls back to this screen's
    // default, and the log names the value.
    EXPECT_EQ(render::RenderQuality::Current(e), render::Quality::Low);
    EXPECT_TRUE(e.log().Contains("render quality: stored value 7"));
  }
}

}  // namespace

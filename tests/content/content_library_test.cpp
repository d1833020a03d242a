// Strict loading of scenes, templates, assets and resources, references by path and
// control bindings.

#include "platform/content/content_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/binding.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using testing_support::TempDir;

namespace {

// Builds small content folders on disk and checks what the loader makes of them and how it reports
// faults. Settings is an asset that can point to another; Panel is a component whose fields cover
// references, bindings, templates and a nested record. Both are registered before anything loads.
// The common files list Main as a scene but do not supply it, so a test that loads Main writes it
// first, then installs the library and loads. Faults arrive as a ContentError giving file, JSON
// path and reason, except through LoadScene, where they end up in the log.
class Settings final : public engine::Asset {
 public:
  int lives = 3;
  float speed = 1.5f;
  std::string title;
  Settings* fallback = nullptr;
  static void Register(engine::TypeRegistry& r) {
    r.Asset<Settings>("Settings")
        .Field("lives", &Settings::lives)
        .Field("speed", &Settings::speed)
        .Field("title", &Settings::title)
        .Field("fallback", &Settings::fallback);
  }
};

// A plain value held inside Panel. Content writes it as a nested object without a "type" key, and
// its fields are checked as strictly as a component's.
struct Gait {
  float velocity = 0;
  float smoothing = 0;
};

class Panel final : public engine::Component {
 public:
  Settings* settings = nullptr;
  engine::Ref<engine::SceneObject> other;
  engine::Ref<Panel> peer;
  std::vector<engine::Binding> onClick;
  std::vector<const engine::Template*> spawns;
  Gait gait;
  // Choose and Named both leave their argument here as text, so an int 2 is compared as "2".
  std::string lastArg;
  int opened = 0;

  void Open() { ++opened; }
  void Choose(int v) { lastArg = std::to_string(v); }
  void Named(const std::string& v) { lastArg = v; }
  static void Register(engine::TypeRegistry& r) {
    // The names registered here are the ones error texts repeat, as in "Gait has no field
    // 'speed'".
    r.Record<Gait>("Gait").Field("velocity", &Gait::velocity).Field("smoothing", &Gait::smoothing);
    r.Component<Panel>("Panel")
        .Field("settings", &Panel::settings)
        .Field("other", &Panel::other)
        .Field("peer", &Panel::peer)
        .Field("onClick", &Panel::onClick)
        .Field("spawns", &Panel::spawns)
        .Field("gait", &Panel::gait)
        .Method("Open", &Panel::Open)
        .Method("Choose", &Panel::Choose)
        .Method("Named", &Panel::Named);
  }
};

struct ContentTest : ::testing::Test {
  TempDir dir;
  engine::Engine e;
  void SetUp() override {
    Settings::Register(e.types());
    Panel::Register(e.types());
    WriteCommonFiles(dir);
  }
  // Static, like the two-argument WriteMain, so that the table of malformed files can fill a
  // folder of its own without a fixture object.
  static void WriteCommonFiles(const TempDir& dir) {
    dir.Write("build.json", R"({"scenes": ["Main", "Other"]})");
    // Game and Spare name each other as fallback, so loading either one has to cope with a cycle.
    dir.Write("assets/Game.json",
              R"({"type": "Settings", "lives": 5, "title": "游戏", "fallback": "Spare"})");
    dir.Write("assets/Spare.json", R"({"type": "Settings", "fallback": "Game"})");
    // Paths in a template start at its own root: "Eye" is the root's child and "." the root
    // itself. In a scene file the same fields take full paths such as "Menu/Store".
    dir.Write("templates/Enemy.json", R"({
      "name": "Enemy", "tag": "Enemy", "components": [{"type": "Panel", "other": "Eye", "peer": ".:Panel"}],
      "children": [{"name": "Eye", "position": [0, 1.5, 0]}]})");
    dir.Write("scenes/Other.json", R"({"objects": [{"name": "Lonely"}]})");
    dir.Write("resources/greeting.txt", "你好");
  }
  void WriteMain(const std::string& objects) { WriteMain(dir, objects); }
  static void WriteMain(const TempDir& dir, const std::string& objects) {
    dir.Write("scenes/Main.json", R"({"objects": )" + objects + "}");
  }
  engine::ContentLibrary& Library() { return engine::ContentLibrary::Install(e, dir.path()); }
  // Installing and loading share one try block, so a fault in either step is returned as text. An
  // empty result means nothing was thrown, and it fails the callers' substring checks.
  std::string LoadError() {
    try {
      Library();
      e.LoadSceneNow("Main");
    } catch (const engine::ContentError& err) {
      return err.what();
    }
    return "";
  }
};

TEST_F(ContentTest, LoadsObjectsReferencesAssetsAndRecords) {
  WriteMain(R"([
    {"name": "Menu", "layer": 5, "rotation": [0, 90, 0], "components": [
      {"type": "Panel", "settings": "Game", "other": "Menu/Store", "peer": "Menu/Store:Panel",
       "gait": {"velocity": 4, "smoothing": 10}, "spawns": ["Enemy", "Enemy"]}],
     "children": [{"name": "Store", "active": false, "components": [{"type": "Panel", "settings": "Game"}]}]}
  ])");
  Library();
  e.LoadSceneNow("Main");
  engine::SceneObject* menu = e.Find("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->layer(), 5);
  auto* panel = menu->GetComponent<Panel>();
  // Store is inactive, yet both the references and FindByPath reach it.
  EXPECT_EQ(panel->other.Get(), e.FindByPath("Menu/Store"));
  EXPECT_EQ(panel->peer.Get(), e.FindByPath("Menu/Store")->GetComponent<Panel>());
  EXPECT_FLOAT_EQ(panel->gait.velocity, 4);
  ASSERT_EQ(panel->spawns.size(), 2u);
  // Naming a template twice gives the same pointer twice, not two copies of it.
  EXPECT_EQ(panel->spawns[0], panel->spawns[1]);
  // One shared asset instance, even through a reference cycle.
  EXPECT_EQ(panel->settings, e.FindByPath("Menu/Store")->GetComponent<Panel>()->settings);
  EXPECT_EQ(panel->settings->lives, 5);
  EXPECT_FLOAT_EQ(panel->settings->speed, 1.5f) << "absent fields keep their defaults";
  // Follows Game to Spare and back, which must end at the very same Game instance.
  EXPECT_EQ(panel->settings->fallback->fallback, panel->settings);
}

TEST_F(ContentTest, TemplateCopiesReferTheirOwnParts) {
  WriteMain("[]");
  engine::ContentLibrary& lib = Library();
  e.LoadSceneNow("Main");
  const engine::Template* t = lib.FindTemplate("Enemy");
  ASSERT_NE(t, nullptr);
  engine::SceneObject& a = e.Instantiate(*t, {1, 0, 0}, engine::Identity());
  // A second copy is needed to show that references are resolved per copy: a target fixed once for
  // the template could not be right for both.
  engine::SceneObject& b = e.Instantiate(*t);
  auto* pa = a.GetComponent<Panel>();
  auto* pb = b.GetComponent<Panel>();
  EXPECT_EQ(pa->other.Get(), a.FindChild("Eye"));
  EXPECT_EQ(pb->other.Get(), b.FindChild("Eye"));
  EXPECT_EQ(pa->peer.Get(), pa);
  EXPECT_FLOAT_EQ(a.FindChild("Eye")->transform().position().y, 1.5f);
  EXPECT_FLOAT_EQ(a.transform().position().x, 1);
  // Looking up an unknown name from code gives null, while an unknown name inside a content file
  // is an error.
  EXPECT_EQ(lib.FindTemplate("Nothing"), nullptr);
}

TEST_F(ContentTest, ResourcesByName) {
  WriteMain("[]");
  engine::ContentLibrary& lib = Library();
  // A resource is asked for without folder or extension: "greeting" reads resources/greeting.txt.
  EXPECT_EQ(lib.LoadText("greeting"), "你好");
  EXPECT_EQ(lib.LoadText("missing"), std::nullopt);
  EXPECT_EQ(lib.GetAsset<Settings>("Game")->title, "游戏");
  // assets/Game.json does exist, so this name would find it if it were simply joined to the
  // folder.
  EXPECT_EQ(lib.FindAsset("../assets/Game"), nullptr) << "names never reach outside their folder";
  EXPECT_EQ(lib.LoadText("../build"), std::nullopt);
}

TEST_F(ContentTest, BindingsCallMethodsWithTheirArgumentOrShowAndHide) {
  // The first call names its component, the second only its object, and Open is still found on the
  // Panel there. The last entry hides the very object that holds the list, after the other three
  // have had their turn.
  WriteMain(R"([
    {"name": "Button", "components": [{"type": "Panel", "onClick": [
      {"call": "Target:Panel", "method": "Choose", "arg": 2},
      {"call": "Target", "method": "Open"},
      {"show": "Target/Hidden"},
      {"hide": "Button"}]}]},
    {"name": "Target", "components": [{"type": "Panel"}], "children": [{"name": "Hidden", "active": false}]}
  ])");
  Library();
  e.LoadSceneNow("Main");
  auto* target = e.Find("Target")->GetComponent<Panel>();
  engine::InvokeAll(e.Find("Button")->GetComponent<Panel>()->onClick);
  EXPECT_EQ(target->lastArg, "2");
  EXPECT_EQ(target->opened, 1);
  // Find passes over inactive objects, so a hit proves that Hidden was shown and the null below
  // that Button was hidden.
  EXPECT_NE(e.Find("Hidden"), nullptr);
  EXPECT_EQ(e.Find("Button"), nullptr);
}

struct BadContent {
  const char* label;
  const char* objects;  // the Main scene's object list, or null to break another file
  // Matched as a part of the message, which is why some cases leave out the file name and start at
  // the JSON path.
  const char* expected;
};

TEST(ContentErrors, EveryMalformedFileNamesTheFileThePathAndTheReason) {
  // Array entries in a path count from 0, so /objects/0/components/0/type is the first component
  // of the first object. A syntax error can only point at "/", since there is no parsed tree to
  // point into.
  const BadContent cases[] = {
      {"syntax", R"([{"name": "A",}])", "scenes/Main.json: /: "},
      {"unknown type", R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       "scenes/Main.json: /objects/0/components/0/type: unknown type 'Nope'"},
      {"unknown field", R"([{"name": "A", "components": [{"type": "Panel", "colour": 1}]}])",
       "scenes/Main.json: /objects/0/components/0/colour: Panel has no field 'colour'"},
      {"wrong value type", R"([{"name": "A", "layer": "five"}])",
       "scenes/Main.json: /objects/0/layer: expected an integer"},
      {"dangling reference",
       R"([{"name": "A", "components": [{"type": "Panel", "other": "A/Ghost"}]}])",
       "scenes/Main.json: /objects/0/components/0/other: no object at path 'A/Ghost'"},
      {"unknown object key", R"([{"name": "A", "colour": 1}])",
       "scenes/Main.json: /objects/0/colour: unknown object key"},
      {"missing asset", R"([{"name": "A", "components": [{"type": "Panel", "settings": "Nope"}]}])",
       "/objects/0/components/0/settings: no asset named 'Nope'"},
      {"record field",
       R"([{"name": "A", "components": [{"type": "Panel", "gait": {"speed": 1}}]}])",
       "/objects/0/components/0/gait/speed: Gait has no field 'speed'"},
      {"binding method",
       R"([{"name": "A", "components": [{"type": "Panel", "onClick": [{"call": "A", "method": "Fly"}]}]}])",
       "/objects/0/components/0/onClick/0/call: Panel has no method 'Fly'"},
      {"binding argument",
       R"([{"name": "A", "components": [{"type": "Panel", "onClick": [{"call": "A", "method": "Choose", "arg": "x"}]}]}])",
       "Panel.Choose takes int, the binding gives string"},
      {"layer range", R"([{"name": "A", "layer": 40}])", "/objects/0/layer: a layer is 0 to 31"},
  };
  for (const BadContent& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case keeps files from an earlier one out, and its place above the
    // engine makes it the last of the two to go.
    TempDir dir;
    ContentTest::WriteCommonFiles(dir);
    engine::Engine fresh;  // each case on its own engine
    Settings::Register(fresh.types());
    Panel::Register(fresh.types());
    ContentTest::WriteMain(dir, c.objects);
    // Stays empty when a case loads without an error, so that case then fails the check below.
    std::string what;
    try {
      engine::ContentLibrary::Install(fresh, dir.path());
      fresh.LoadSceneNow("Main");
    } catch (const engine::ContentError& err) {
      what = err.what();
    }
    EXPECT_THAT(what, HasSubstr(c.expected));
  }
}

TEST_F(ContentTest, BadAssetOrTemplateFilesAreNamed) {
  dir.Write("assets/Broken.json", R"({"type": "Settings", "lives": 1.5})");
  WriteMain(R"([{"name": "A", "components": [{"type": "Panel", "settings": "Broken"}]}])");
  // The message names the asset's file and not the scene that refers to it, and the path starts
  // again at the asset's root. The value 1.5 is refused for an int field, not cut to 1.
  EXPECT_THAT(LoadError(), HasSubstr("assets/Broken.json: /lives: expected an integer"));
}

TEST_F(ContentTest, AFailedLoadKeepsTheRunningScene) {
  WriteMain(R"([{"name": "A"}])");
  Library();
  e.LoadSceneNow("Other");
  // Main is broken only after the library is installed and Other is running; the error logged
  // below shows that the scene file is read at the load, not kept from the install.
  WriteMain(R"([{"name": "A", "components": [{"type": "Nope"}]}])");
  // Unlike LoadSceneNow, this does not throw to the caller: after the next frame the failure is in
  // the log and the old scene and its objects are still there.
  e.LoadScene("Main");
  e.RunFrames(1);
  EXPECT_EQ(e.activeScene()->name(), "Other");
  EXPECT_NE(e.Find("Lonely"), nullptr);
  EXPECT_TRUE(e.log().Contains("unknown type 'Nope'"));
}

TEST_F(ContentTest, CheckAllVisitsEveryFile) {
  WriteMain(R"([{"name": "A"}])");
  engine::ContentLibrary& lib = Library();
  EXPECT_NO_THROW(lib.CheckAll());
  // No scene or template refers to Bad, so only a walk over the folder itself can find it. The
  // file is new since the first CheckAll, so the second call has to look at the disk again.
  dir.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Nope"}]})");
  EXPECT_THROW(lib.CheckAll(), engine::ContentError);
}

TEST_F(ContentTest, BuildListErrors) {
  // Replaces the list written in SetUp. Main.json is never written here, so the empty list has to
  // be reported before the scene's missing file.
  dir.Write("build.json", R"({"scenes": []})");
  EXPECT_THAT(LoadError(), HasSubstr("build.json: /scenes: the build list is empty"));
}

}  // namespace

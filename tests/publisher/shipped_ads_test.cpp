// The shipped ad content: every name in "btnManager" is a real control of a shipped scene,
// the registry and the touch detector live in the boot scene, the win and game-over
// panels of every level ask for the on-finish placement, and the information panel and
// the start menu's drawer open inside the screen at phone shapes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "dispatch_fixture.h"
#include "platform/ui/layout_rect.h"
#include "publisher/ui/native_test_manager.h"
#include "publisher/ui/pop_out_controller.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path ContentDir() {
  const char* dir = std::getenv("FPS_CONTENT_DIR");
  return dir ? fs::path(dir) : fs::path();
}

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

bool HasComponent(const json& object, const std::string& type) {
  for (const json& c : object.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// Every object of a scene file with its path.
void Walk(const json& object, const std::string& parent,
          std::vector<std::pair<std::string, json>>& out) {
  const std::string path =
      parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
  out.emplace_back(path, object);
  for (const json& child : object.value("children", json::array())) Walk(child, path, out);
}

std::vector<std::pair<std::string, json>> Objects(const std::string& scene) {
  std::vector<std::pair<std::string, json>> out;
  const json file = ReadJson(ContentDir() / "scenes" / (scene + ".json"));
  for (const json& root : file.at("objects")) Walk(root, "", out);
  return out;
}

TEST(ShippedAdMap, EveryRegisteredNameIsAControlOfAShippedScene) {
  std::set<std::string> controls;
  const json build = ReadJson(ContentDir() / "build.json");
  for (const json& scene : build.at("scenes"))
    for (const auto& [path, object] : Objects(scene.get<std::string>()))
      if (HasComponent(object, "Button") || HasComponent(object, "Toggle"))
        controls.insert(object.at("name").get<std::string>());
  const json lists = ReadJson(ContentDir() / "resources/btnManager.json").at("按钮列表");
  ASSERT_EQ(lists.size(), 9u);
  int names = 0;
  for (const json& list : lists)
    for (const json& name : list.at("按钮列表")) {
      ++names;
      EXPECT_TRUE(controls.count(name.get<std::string>())) << name << " is no control of the game";
    }
  EXPECT_GT(names, 0);
}

// The end panels ask for the finish placement through the match manager alone
// (tests/enemies/levels_test.cpp counts the requests of a loss and a win).
TEST(ShippedAdMap, BootCarriesTheRegistryAndNoPanelOfALevelAddsAnOnFinishTrigger) {
  std::map<std::string, json> boot;
  for (const auto& [path, object] : Objects("Boot")) boot[path] = object;
  EXPECT_TRUE(HasComponent(boot["QV_ADManager"], "QVADManager"));
  EXPECT_TRUE(HasComponent(boot["QV_ADManager"], "ShowADManager"));
  EXPECT_TRUE(HasComponent(boot["QV_TouchDetection"], "TouchDetection"));
  for (const char* level : {"BackHouse", "MiGong", "Game"}) {
    std::map<std::string, json> objects;
    for (const auto& [path, object] : Objects(level)) objects[path] = object;
    for (const char* panel : {"GameWinPanel", "GameOverPanel", "PausePanel"})
      EXPECT_FALSE(HasComponent(objects[std::string("MatchCanvas/") + panel], "ShowADOnFinish"))
          << level << " " << panel;
  }
}

class ShippedPanelsTest : public testing_support::DispatchFixture {};

TEST_F(ShippedPanelsTest, InformationPanelAndHelpDrawerOpenInsideTheScreenAtPhoneShapes) {
  StartDispatch(ContentDir());
  e().LoadSceneNow("Boot");
  Frames(1);
  e().LoadSceneNow("Start");
  Frames(1);
  e().FindByPath("QV_Canvas/HomePanel")->SetActive(false);  // as the boot screen's start does
  publisher::NativeTestManager::ShowTestNative();
  EXPECT_EQ(PanelText(), "这里显示触发广告弹窗的对象，以及点击到的物体。");
  publisher::PopOutController* drawer = Get<publisher::PopOutController>("MenuCanvas/HelpDrawer");
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(Get<ui::TextLabel>("MenuCanvas/HelpDrawer/HelpTab/Text")->text, "<");
  Run(R"({"click": "MenuCanvas/HelpDrawer/HelpTab"})");
  Frames(60);
  EXPECT_TRUE(drawer->_openPanel);
  EXPECT_EQ(Get<ui::TextLabel>("MenuCanvas/HelpDrawer/HelpTab/Text")->text, ">");
  for (const auto& [w, h] : {std::pair{1280, 720}, {2340, 1080}, {1600, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    e().SetScreenSize(w, h);
    for (const char* path : {"QVTestCanvas/Panel", "QVTestCanvas/Panel/Info",
                             "MenuCanvas/HelpDrawer", "MenuCanvas/HelpDrawer/Rules"}) {
      // Inside to a thousandth of a pixel: an edge laid on the screen's edge may land a hair
      // either side of it where the compiler fuses multiply and add (as on 64-bit ARM).
      const ui::Rect r = Get<ui::LayoutRect>(path)->screenRect();
      constexpr float kHair = 1e-3f;
      EXPECT_GE(r.min.x, -kHair) << path;
      EXPECT_GE(r.min.y, -kHair) << path;
      EXPECT_LE(r.max.x, static_cast<float>(w) + kHair) << path;
      EXPECT_LE(r.max.y, static_cast<float>(h) + kHair) << path;
    }
  }
}

}  // namespace

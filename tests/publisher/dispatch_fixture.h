#pragma once
// The flow fixture with what the registry, the trigger components and the pop-out panels
// need besides: their types, a physics world for the touch rays, a small test canvas
// "QVTestCanvas" (panel 10 closed + 90, one second, a straight curve; label "authored"),
// and a registry asset "btnManager" with nine lists.

#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "publisher/ads/ad_dispatch_module.h"
#include "publisher/ads/ad_list.h"
#include "publisher/ads/show_ad_manager.h"
#include "publisher/ui/native_test_manager.h"
#include "support/flow_fixture.h"

namespace testing_support {

inline constexpr const char* kTestCanvas = R"(
  {"name": "QVTestCanvas", "components": [{"type": "Canvas", "sortingOrder": 100},
     {"type": "NativeTestManager", "_rect": "Panel", "_infoText": "Panel/Info", "initSize": 10, "popSize": 90,
      "PanelHeight": 300, "AnimaTime": 1, "OpenCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}],
   "children": [
     {"name": "Panel", "components": [{"type": "LayoutRect", "sizeDelta": [10, 300]}, {"type": "Image"}],
      "children": [{"name": "Info", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "authored"}]}]}]})";

class DispatchFixture : public FlowFixture {
 protected:
  // The content folder of `scenes` plus the test canvas and a registry whose list i holds
  // `lists[i]` (missing lists are empty).
  std::filesystem::path WriteDispatchContent(
      const std::vector<std::pair<std::string, std::string>>& scenes,
      const std::vector<std::vector<std::string>>& lists = {}) {
    dir.Write("content/resources/QVTestCanvas.json", kTestCanvas);
    std::string json = R"({"type": "ADList", "按钮列表": [)";
    for (int i = 0; i < publisher::kADTypeCount; ++i) {
      json += i ? ", {\"按钮列表\": [" : "{\"按钮列表\": [";
      if (static_cast<size_t>(i) < lists.size())
        for (size_t k = 0; k < lists[i].size(); ++k)
          json += (k ? ", \"" : "\"") + lists[i][k] + "\"";
      json += "]}";
    }
    WriteAsset("btnManager", json + "]}");
    return WriteContent(scenes);
  }
  engine::Engine& StartDispatch(const std::filesystem::path& content) {
    engine::Engine& engine = Start(content);
    publisher::RegisterAdDispatchTypes(engine.types());
    physics::RegisterPhysicsTypes(engine.types());
    physics::PhysicsWorld::Install(engine);
    return engine;
  }
  void HoldKey(input::Key key, bool down) { input::InputSystem::Of(e())->OnKey(key, down); }
  // The names in the registry's list `type`, as they are in memory now.
  std::vector<std::string> List(publisher::ADType type) {
    publisher::BtnList* list = publisher::ShowADManager::RegistryAsset()->ListOf(type);
    return list ? list->按钮列表 : std::vector<std::string>{};
  }
  std::string PanelText() {
    publisher::NativeTestManager* panel = publisher::NativeTestManager::instance();
    return panel && panel->_infoText ? panel->_infoText->text : "<no panel>";
  }
};

}  // namespace testing_support

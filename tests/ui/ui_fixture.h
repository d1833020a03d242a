#pragma once
// A headless engine with the input and user-interface modules and one scene written as
// JSON, for the user-interface tests.

#include <gtest/gtest.h>

#include <string>

#include "platform/content/automation.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"

namespace testing_support {

class UiFixture : public ::testing::Test {
 protected:
  // Registers the modules' types, then `registerMore`, and loads `objectsJson` (the
  // scene's object list) as scene "Main".
  template <class RegisterMore>
  void Load(const std::string& objectsJson, RegisterMore registerMore) {
    engine::RegisterCoreTypes(e.types());
    ui::RegisterUiTypes(e.types());
    registerMore(e.types());
    dir.Write("build.json", R"({"scenes": ["Main"]})");
    dir.Write("scenes/Main.json", "{\"objects\": " + objectsJson + "}");
    engine::ContentLibrary::Install(e, dir.path());
    script = &engine::Automation::Install(e);
    input::InstallInput(e);
    ui::InstallUi(e);
    e.LoadSceneNow("Main");
  }
  void Load(const std::string& objectsJson) {
    Load(objectsJson, [](engine::TypeRegistry&) {});
  }

  template <class T>
  T* Get(const std::string& path) {
    engine::SceneObject* o = e.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<T>() : nullptr;
  }
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = e.FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  input::InputSystem& in() { return *input::InputSystem::Of(e); }
  ui::UiSystem& uiSystem() { return *ui::UiSystem::Of(e); }

  // A mouse click at a screen point, applied in the next frame.
  void ClickAt(engine::Vec2 p) {
    in().OnMouseMove(p, {0, 0});
    in().OnMouseButton(input::MouseButton::Left, true);
    in().OnMouseButton(input::MouseButton::Left, false);
    e.RunFrames(1);
  }
  void Run(const std::string& line) { script->Run(engine::Json::parse(line)); }

  TempDir dir;
  engine::Engine e;
  engine::Automation* script = nullptr;
};

}  // namespace testing_support

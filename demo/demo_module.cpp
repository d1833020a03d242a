#include "demo/demo_module.h"

#include "demo/main_menu.h"
#include "demo/screenshot_maker.h"
#include "platform/anim/helpers.h"
#include "platform/core/type_registry.h"

namespace demo {

void RegisterTypes(engine::TypeRegistry& registry) {
  if (registry.Find("MainMenu")) return;  // shared by the game and the tests
  if (!registry.Find("EaseSpec")) engine::RegisterAnimHelperTypes(registry);
  MainMenu::Register(registry);
  ScreenshotMaker::Register(registry);
}

}  // namespace demo

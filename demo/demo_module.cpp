/*
 * Registers the demo components once under the "demo" key, adding the animation helper types first
 * if EaseSpec is missing, because MainMenu has an easing field.
 */
#include "demo/demo_module.h"

#include "demo/main_menu.h"
#include "demo/screenshot_maker.h"
#include "platform/anim/helpers.h"
#include "platform/core/type_registry.h"

namespace demo {

void RegisterDemoUtilityTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("demo")) return;
  if (!registry.Find("EaseSpec")) engine::RegisterAnimHelperTypes(registry);
  MainMenu::Register(registry);
  ScreenshotMaker::Register(registry);
}

}  // namespace demo

/*
 * Registers the control types once per registry, after the user-interface types; later calls
 * return at the first check.
 */
#include "controls/controls_module.h"

#include "controls/enhanced_on_screen_stick.h"
#include "controls/player_move.h"
#include "controls/touch_button.h"
#include "controls/touch_layout.h"
#include "platform/ui/ui_module.h"

namespace controls {

void RegisterControlTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("controls")) return;
  ui::RegisterUiTypes(registry);
  EnhancedOnScreenStick::Register(registry);
  // Has to follow EnhancedOnScreenStick, whose type record it looks up and throws without.
  FireStick::Register(registry);
  TouchButton::Register(registry);
  TouchLayout::Register(registry);
  PlayerMove::Register(registry);
}

}  // namespace controls

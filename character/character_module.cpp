/*
 * Registers the animation, physics, input and item types first and then the character's own
 * components and settings, behind a guard that makes every later call for the same registry do
 * nothing.
 */
#include "character/character_module.h"

#include "character/fps_controller.h"
#include "character/fps_controller_settings.h"
#include "character/fps_movement.h"
#include "character/fps_movement_settings.h"
#include "character/look_cursor_lock.h"
#include "platform/anim/anim_module.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_world.h"
#include "weapons/fps_item.h"

namespace character {

void RegisterCharacterTypes(engine::TypeRegistry& registry) {
  // The string is the guard's key, so it must stay unique among the modules sharing a registry.
  if (!registry.FirstRegistration("character")) return;
  engine::RegisterAnimTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  input::RegisterInputTypes(registry);
  weapons::FPSItem::Register(registry);
  FPSMovementSettings::Register(registry);
  FPSMovement::Register(registry);
  FPSControllerSettings::Register(registry);
  FPSController::Register(registry);
  LookCursorLock::Register(registry);
}

}  // namespace character

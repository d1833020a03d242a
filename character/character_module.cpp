#include "character/character_module.h"

#include "character/fps_movement.h"
#include "character/fps_movement_settings.h"
#include "character/free_movement_gates.h"
#include "platform/anim/anim_module.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_world.h"

namespace character {

void RegisterCharacterTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("character")) return;
  engine::RegisterAnimTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  input::RegisterInputTypes(registry);
  FPSMovementSettings::Register(registry);
  FPSMovement::Register(registry);
  FreeMovementGates::Register(registry);
}

}  // namespace character

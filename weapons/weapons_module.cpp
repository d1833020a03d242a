/*
 * Enters the weapons types in the registry, after the character types they build on.
 */
#include "weapons/weapons_module.h"

#include "character/character_module.h"
#include "platform/core/type_registry.h"
#include "weapons/attachments.h"
#include "weapons/fps_camera_controller.h"
#include "weapons/fps_item.h"
#include "weapons/grenade.h"
#include "weapons/melee_weapon.h"
#include "weapons/practice_item.h"
#include "weapons/weapon.h"

namespace weapons {

void RegisterWeaponTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("weapons")) return;
  character::RegisterCharacterTypes(registry);
  // Must come before Weapon::Register, which looks this type up as its base and dereferences the
  // result.
  FPSItem::Register(registry);
  FPSCameraController::Register(registry);
  RegisterAttachmentTypes(registry);
  MeleeWeapon::Register(registry);
  Weapon::Register(registry);
  Grenade::Register(registry);
  PracticeItem::Register(registry);
}

}  // namespace weapons

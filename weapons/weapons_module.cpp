#include "weapons/weapons_module.h"

#include "character/character_module.h"
#include "platform/core/type_registry.h"
#include "weapons/fps_item.h"
#include "weapons/practice_item.h"

namespace weapons {

void RegisterTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("weapons")) return;
  character::RegisterTypes(registry);
  FPSItem::Register(registry);
  PracticeItem::Register(registry);
}

}  // namespace weapons

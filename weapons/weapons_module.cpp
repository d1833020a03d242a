#include "weapons/weapons_module.h"

#include "platform/anim/anim_module.h"
#include "platform/core/type_registry.h"
#include "weapons/fps_camera_controller.h"
#include "weapons/fps_item.h"

namespace weapons {

void RegisterTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("weapons")) return;
  engine::RegisterAnimTypes(registry);
  FPSItem::Register(registry);
  FPSCameraController::Register(registry);
}

}  // namespace weapons

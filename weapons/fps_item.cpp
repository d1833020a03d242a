/*
 * Supplies the defaults for every held item: requests are refused with false and notifications
 * have empty bodies, so a derived item can override any of them without calling the base version.
 */
#include "weapons/fps_item.h"

#include "platform/anim/anim_module.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/pose_layer.h"
#include "platform/core/codec.h"

namespace weapons {

void FPSItem::OnEquip(engine::SceneObject&) {}
void FPSItem::OnUnEquip() {}
bool FPSItem::OnAimPressed() {
  return false;
}
bool FPSItem::OnAimReleased() {
  return false;
}
bool FPSItem::OnFirePressed() {
  return false;
}
bool FPSItem::OnFireReleased() {
  return false;
}
bool FPSItem::OnReload() {
  return false;
}
bool FPSItem::OnGrenadeThrow() {
  return false;
}
void FPSItem::OnCycleScope() {}
void FPSItem::OnChangeFireMode() {}
void FPSItem::OnAttachmentChanged(int) {}

void FPSItem::Register(engine::TypeRegistry& registry) {
  // A repeat call ends here, so the fields are added once however many callers register the type.
  if (!registry.FirstRegistration("FPSItem")) return;
  engine::RegisterAnimTypes(registry);
  registry.Component<FPSItem>("FPSItem")
      .Field("overrideController", &FPSItem::overrideController)
      .Field("equipMotion", &FPSItem::equipMotion)
      .Field("unEquipMotion", &FPSItem::unEquipMotion);
}

}  // namespace weapons

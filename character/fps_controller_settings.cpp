/*
 * Describes the two state enums and the controller's settings asset to the type registry, tying
 * text names to values and members.
 */
#include "character/fps_controller_settings.h"

#include "platform/anim/pose_layer.h"
#include "platform/core/codec.h"

namespace character {

void FPSControllerSettings::Register(engine::TypeRegistry& registry) {
  // The numbers are written out by hand and repeat the enum's values in the header, so a state
  // added or renumbered there has to be changed here as well.
  registry.Enum<FPSActionState>(
      "FPSActionState",
      {{"None", 0}, {"PlayingAnimation", 1}, {"WeaponChange", 2}, {"AttachmentEditing", 3}});
  registry.Enum<FPSAimState>("FPSAimState",
                             {{"None", 0}, {"Ready", 1}, {"Aiming", 2}, {"PointAiming", 3}});
  // Each string is a key for the asset's data, so renaming one here means renaming it in the data
  // too.
  registry.Asset<FPSControllerSettings>("FPSControllerSettings")
      .Field("rigAsset", &FPSControllerSettings::rigAsset)
      .Field("aimingMotion", &FPSControllerSettings::aimingMotion)
      .Field("crouchingMotion", &FPSControllerSettings::crouchingMotion)
      .Field("jumpingMotion", &FPSControllerSettings::jumpingMotion)
      .Field("stopMotion", &FPSControllerSettings::stopMotion)
      .Field("leanMotion", &FPSControllerSettings::leanMotion)
      .Field("timeScale", &FPSControllerSettings::timeScale)
      .Field("equipDelay", &FPSControllerSettings::equipDelay)
      .Field("leanAngle", &FPSControllerSettings::leanAngle)
      .Field("sensitivity", &FPSControllerSettings::sensitivity)
      .Field("weaponBone", &FPSControllerSettings::weaponBone)
      .Field("weaponPrefabs", &FPSControllerSettings::weaponPrefabs);
}

}  // namespace character

#pragma once
// The tuning of the player's character controller and its two small state machines'
// states. One shared data asset (content/assets/FPSControllerSettings.json); docs/CONTENT.md
// describes the format.

#include <cstdint>
#include <vector>

#include "platform/anim/rig.h"
#include "platform/core/asset.h"

namespace engine {
class BoneMotionAsset;
class Template;
class TypeRegistry;
}  // namespace engine

namespace character {

// What the character is doing besides moving.
enum class FPSActionState : int32_t {
  None = 0,               // free: fire, reload, grenade, weapon change, sprint, slide, prone
  PlayingAnimation = 1,   // a reload or grenade animation of the held item runs
  WeaponChange = 2,       // the old item is put away, the new one not yet equipped
  AttachmentEditing = 3,  // inspecting the item; attachments can be switched
};

// Ready and PointAiming are entered by items, never by the controller; both Aiming and
// PointAiming count as aiming.
enum class FPSAimState : int32_t { None = 0, Ready = 1, Aiming = 2, PointAiming = 3 };

class FPSControllerSettings final : public engine::Asset {
 public:
  engine::RigAsset* rigAsset = nullptr;  // handed to the kit through GetRigAsset
  // Transition motions; any may be empty, and then plays nothing.
  engine::BoneMotionAsset* aimingMotion = nullptr;     // aim on / off, scope change
  engine::BoneMotionAsset* crouchingMotion = nullptr;  // crouch and stand-up
  engine::BoneMotionAsset* jumpingMotion = nullptr;    // take-off and landing
  engine::BoneMotionAsset* stopMotion = nullptr;       // coming to a stop
  engine::BoneMotionAsset* leanMotion = nullptr;       // every lean input
  float timeScale = 1;   // written to the global time scale every frame
  float equipDelay = 0;  // scaled seconds between putting away and taking out
  float leanAngle = 25;  // degrees at full lean input
  float sensitivity = 1;
  engine::RigElementRef weaponBone{"IK WeaponBone", -1, false};  // items are placed under it
  std::vector<const engine::Template*> weaponPrefabs;            // one held item per template

  static void Register(engine::TypeRegistry& registry);
};

}  // namespace character

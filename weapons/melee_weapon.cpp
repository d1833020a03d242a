/*
 * Turns equip, put-away and fire requests into animation on the character. OnEquip looks up the
 * character's animator, clip player and pose animator, and the other methods work through those
 * references, so it has to come first. A configured clip takes the place of the matching pose
 * motion, and attacks are limited by the time stored at the last accepted one.
 */
#include "weapons/melee_weapon.h"

#include "platform/anim/animator.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/core/codec.h"
#include "platform/core/time.h"

namespace weapons {

void MeleeWeapon::OnEquip(engine::SceneObject& parent) {
  LogLine("holding " + object().name());
  _controllerAnimator = parent.GetComponent<engine::Animator>();
  _playablesController = parent.GetComponent<engine::OverlayClipPlayer>();
  _fpsAnimator = parent.GetComponent<engine::LayeredPoseAnimator>();
  engine::Animator* animator = _controllerAnimator.Get();
  engine::OverlayClipPlayer* player = _playablesController.Get();
  if (player && overrideController && (!animator || animator->controller() != overrideController))
    player->UpdateAnimatorController(overrideController);
  if (engine::LayeredPoseAnimator* pose = _fpsAnimator.Get()) pose->LinkAnimatorProfile(object());
  if (equipClip) {
    if (player) player->PlayAnimation(equipClip, 0);
    return;
  }
  if (engine::LayeredPoseAnimator* pose = _fpsAnimator.Get()) pose->LinkAnimatorLayer(equipMotion);
  // With a delay of 0.5 this stores -0.5, so even at level time 0 the difference is 0.5 and
  // OnFirePressed accepts.
  _previousAttackTime = -meleeAttackDelay;  // the first attack is allowed at once
}

void MeleeWeapon::OnUnEquip() {
  if (unEquipClip) {
    if (engine::OverlayClipPlayer* player = _playablesController.Get())
      player->PlayAnimation(unEquipClip, 0);
    return;
  }
  if (engine::LayeredPoseAnimator* pose = _fpsAnimator.Get())
    pose->LinkAnimatorLayer(unEquipMotion);
}

bool MeleeWeapon::OnFirePressed() {
  const float now = static_cast<float>(time().timeSinceLevelLoad);
  if (now - _previousAttackTime < meleeAttackDelay) return false;
  // The attack counts and starts the delay even when there is no player to show it.
  if (engine::OverlayClipPlayer* player = _playablesController.Get())
    player->PlayAnimation(meleeAttackAnimation, 0);
  _previousAttackTime = now;
  return true;
}

void MeleeWeapon::Register(engine::TypeRegistry& registry) {
  // The result of the base lookup is dereferenced, so FPSItem must be registered before this type.
  registry.Component<MeleeWeapon>("MeleeWeapon")
      .Base<FPSItem>(*registry.Find<FPSItem>())
      .Field("meleeAttackAnimation", &MeleeWeapon::meleeAttackAnimation)
      .Field("meleeAttackDelay", &MeleeWeapon::meleeAttackDelay)
      .Field("equipClip", &MeleeWeapon::equipClip)
      .Field("unEquipClip", &MeleeWeapon::unEquipClip);
}

}  // namespace weapons

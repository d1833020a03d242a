/*
 * Answers aim, fire, reload and grenade requests with an input flag and configured clips. OnEquip
 * collects the character's components, which the other methods use and check for absence. Reload
 * and grenade go through PlayAction, which schedules OnActionEnded for the moment the clip runs
 * out, and that tells the character controller to reset its action state.
 */
#include "weapons/practice_item.h"

#include "character/fps_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"

namespace weapons {

void PracticeItem::Register(engine::TypeRegistry& registry) {
  registry.Component<PracticeItem>("PracticeItem")
      .Base<FPSItem>(*registry.Find<FPSItem>())
      .Field("canAim", &PracticeItem::canAim)
      .Field("fireClip", &PracticeItem::fireClip)
      .Field("reloadClip", &PracticeItem::reloadClip)
      .Field("grenadeClip", &PracticeItem::grenadeClip)
      .Method("OnActionEnded", &PracticeItem::OnActionEnded);
}

void PracticeItem::OnEquip(engine::SceneObject& parent) {
  _fpsAnimator = parent.GetComponent<engine::LayeredPoseAnimator>();
  _playablesController = parent.GetComponent<engine::OverlayClipPlayer>();
  _userInputController = parent.GetComponent<engine::InputPropertyTable>();
  _controller = parent.GetComponent<character::FPSController>();
  auto* animator = parent.GetComponent<engine::Animator>();
  if (overrideController && animator && animator->controller() != overrideController &&
      _playablesController)
    _playablesController->UpdateAnimatorController(overrideController);
  // Clears a flag that may still be set from the item held before.
  SetAiming(false);
  if (_fpsAnimator) {
    _fpsAnimator->LinkAnimatorProfile(object());
    _fpsAnimator->LinkAnimatorLayer(equipMotion);
  }
  LogLine("holding " + object().name());
}

void PracticeItem::OnUnEquip() {
  SetAiming(false);
  if (_fpsAnimator) _fpsAnimator->LinkAnimatorLayer(unEquipMotion);
}

void PracticeItem::SetAiming(bool aiming) {
  if (_userInputController && _userInputController->HasProperty("IsAiming"))
    _userInputController->SetValue("IsAiming", aiming);
}

bool PracticeItem::OnAimPressed() {
  if (!canAim) return false;
  SetAiming(true);
  return true;
}

// Accepted even when canAim is false, so a release is never refused.
bool PracticeItem::OnAimReleased() {
  SetAiming(false);
  return true;
}

bool PracticeItem::OnFirePressed() {
  if (!engine::OverlayClipAsset::IsValid(fireClip) || !_playablesController) return false;
  _playablesController->PlayAnimation(fireClip, 0);
  return true;
}

bool PracticeItem::PlayAction(const engine::OverlayClipAsset* clip, const char* what) {
  // Refusing here matters: nothing would be scheduled to reset the action state, so the controller
  // must not enter one.
  if (!engine::OverlayClipAsset::IsValid(clip) || !_playablesController) return false;
  _playablesController->PlayAnimation(clip, 0);
  // A clip of 2 seconds at a rate of 2 ends after 1 second. A rate of 0 or less counts as 1, which
  // keeps the division valid.
  const float rate = clip->rateScale > 0 ? clip->rateScale : 1;
  // The name has to match the one given to the method in Register.
  Schedule("OnActionEnded", clip->ClipLength() / rate);
  LogLine(object().name() + ": " + what);
  return true;
}

bool PracticeItem::OnReload() {
  return PlayAction(reloadClip, "reload");
}

bool PracticeItem::OnGrenadeThrow() {
  return PlayAction(grenadeClip, "grenade");
}

void PracticeItem::OnActionEnded() {
  if (_controller) _controller->ResetActionState();
}

}  // namespace weapons

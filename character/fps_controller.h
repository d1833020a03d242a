#pragma once
// The player's character controller. It turns the input action messages into character
// actions (fire, aim, reload, grenade, weapon change, look, lean, scope, fire mode,
// attachment editing), owns the held items it makes from the settings' templates, keeps
// the action and aim states, connects FPSMovement's hooks to the pose's transition
// motions and gates its sprint, slide and prone on the action state, and every frame feeds
// the look angles and blend weights into the kit's input properties.
//
// Frame: the handlers act when their message arrives (input events, before the physics
// steps); the per-frame step writes the global time scale, then the look update, then
// "PlayablesWeight"; a weapon change finishes in the scheduled "EquipWeapon". The
// LayeredPoseAnimator builds the pose from the properties in the after-frame step.
//
// Requires on the same object: FPSMovement, the Animator, the LayeredPoseAnimator, the
// InputPropertyTable and the player-input component; a RigHierarchy on it or below it.
// Optional: a LookRecoilSource (the recoil pattern driver). A missing piece is logged at
// start-up and its part is skipped.

#include <vector>

#include "character/fps_controller_settings.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/rig.h"
#include "platform/core/component.h"
#include "platform/core/input_value.h"
#include "platform/core/math.h"

namespace engine {
class Animator;
class BoneMotionAsset;
class InputPropertyTable;
class LayeredPoseAnimator;
class LookRecoilSource;
class Transform;
}  // namespace engine

namespace weapons {
class FPSItem;
}

namespace character {

class FPSMovement;

class FPSController final : public engine::Component, public engine::RigUser {
 public:
  FPSControllerSettings* settings = nullptr;

  // ---- input messages ----
  void OnFire(const engine::InputValue& value);
  void OnAim(const engine::InputValue& value);
  void OnLook(const engine::InputValue& value);
  void OnLean(const engine::InputValue& value);
  void OnReload();  // also the firearm's call when its magazine runs dry
  void OnThrowGrenade();
  void OnChangeWeapon();
  void OnCycleScope();
  void OnChangeFireMode();
  void OnToggleAttachmentEditing();
  void OnDigitAxis(const engine::InputValue& value);

  // ---- queries ----
  bool IsSprinting() const;
  bool HasActiveAction() const { return _actionState != FPSActionState::None; }
  bool IsAiming() const {
    return _aimState == FPSAimState::Aiming || _aimState == FPSAimState::PointAiming;
  }
  // Null when there are no items.
  weapons::FPSItem* GetActiveItem() const;
  FPSActionState actionState() const { return _actionState; }
  FPSAimState aimState() const { return _aimState; }
  int activeWeaponIndex() const { return _activeWeaponIndex; }
  int itemCount() const { return static_cast<int>(_instantiatedWeapons.size()); }
  weapons::FPSItem* ItemAt(int index) const;
  engine::Vec2 lookAngles() const { return _playerInput; }  // x yaw, y pitch (degrees)

  // ---- operations ----
  // The firearm calls it when its reload or grenade animation ends.
  void ResetActionState() { _actionState = FPSActionState::None; }
  // Switches to `weaponIndex` unless prone, busy with an action, or holding nothing (the
  // weapon pick-up's reward calls it).
  void ChangeWeapon(int weaponIndex);
  // The second half of a weapon change: shows and equips the item at the active index.
  // Scheduled by name; also run at start-up.
  void EquipWeapon();
  void UnequipWeapon();
  void StartWeaponChange(int newIndex);
  void DisableAim();
  void OnFirePressed();
  void OnFireReleased();
  void PlayTransitionMotion(const engine::BoneMotionAsset* motion);

  // ---- movement callbacks ----
  void OnCrouch();
  void OnUncrouch();
  void OnSprintStarted();
  void OnSprintEnded();
  void OnSlideStarted();

  engine::RigAsset* GetRigAsset() const override { return settings ? settings->rigAsset : nullptr; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnEveryFrame() override;

 private:
  static constexpr int kFullBodyWeightId = engine::AnimatorId("FullBodyWeight");
  static constexpr int kProneWeightId = engine::AnimatorId("ProneWeight");
  static constexpr int kInspectStartId = engine::AnimatorId("InspectStart");
  static constexpr int kInspectEndId = engine::AnimatorId("InspectEnd");
  static constexpr int kSlidingId = engine::AnimatorId("Sliding");

  bool HasItems() const { return !_instantiatedWeapons.empty(); }
  bool IsProne() const;
  void WireMovement();
  void CreateItems();
  void UpdateLookInput();
  void SetProperty(int index, float value);
  void SetProperty(int index, engine::Vec4 value);
  int PropertyIndex(const char* name) const;

  FPSMovement* _movementComponent = nullptr;
  engine::Transform* _weaponBone = nullptr;
  engine::Vec2 _playerInput{0};
  int _activeWeaponIndex = 0;
  int _previousWeaponIndex = 0;
  FPSAimState _aimState = FPSAimState::None;
  FPSActionState _actionState = FPSActionState::None;
  engine::Animator* _animator = nullptr;
  engine::LayeredPoseAnimator* _fpsAnimator = nullptr;
  engine::InputPropertyTable* _userInput = nullptr;
  std::vector<engine::Ref<weapons::FPSItem>> _instantiatedWeapons;
  std::vector<engine::Ref<engine::SceneObject>> _itemObjects;  // the items' objects, same order
  engine::Vec2 _lookDeltaInput{0};
  engine::LookRecoilSource* _recoilPattern = nullptr;
  engine::Ref<engine::Component> _recoilComponent;
  int _sensitivityMultiplierPropertyIndex = -1;
  // Indices of the other written properties, looked up once; -1 when absent.
  int _mouseDeltaInputIndex = -1, _mouseInputIndex = -1, _playablesWeightIndex = -1;
  int _stabilizationWeightIndex = -1, _lookLayerWeightIndex = -1, _leanInputIndex = -1;
};

}  // namespace character

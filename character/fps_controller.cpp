/*
 * Turns input messages and movement callbacks into calls on the held item, animation motions and
 * values in the input-property table. Start-up finds the components, wires the movement, creates
 * the items and equips one; after that each frame turns the character by the last look input. One
 * action state gates most of it: reloads, grenades, weapon changes and attachment editing start
 * only from None, and sliding, sprinting and going prone ask for None too. Missing components are
 * logged and their part is skipped, whereas without settings start-up stops and the frame does
 * nothing.
 */
#include "character/fps_controller.h"

#include <algorithm>
#include <string>

#include "character/fps_movement.h"
#include "platform/anim/animator.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/look_recoil.h"
#include "platform/anim/pose_layer.h"
#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "weapons/fps_item.h"

namespace character {

using engine::Vec2;
using engine::Vec4;

// The names are what messages and scheduled calls are looked up by. StartWeaponChange schedules
// "EquipWeapon" by its string, so renaming an entry here means changing its callers as well.
void FPSController::Register(engine::TypeRegistry& registry) {
  registry.Component<FPSController>("FPSController")
      .Field("settings", &FPSController::settings)
      .Method("OnFire", &FPSController::OnFire)
      .Method("OnAim", &FPSController::OnAim)
      .Method("OnLook", &FPSController::OnLook)
      .Method("OnLean", &FPSController::OnLean)
      .Method("OnReload", &FPSController::OnReload)
      .Method("OnThrowGrenade", &FPSController::OnThrowGrenade)
      .Method("OnChangeWeapon", &FPSController::OnChangeWeapon)
      .Method("OnCycleScope", &FPSController::OnCycleScope)
      .Method("OnChangeFireMode", &FPSController::OnChangeFireMode)
      .Method("OnToggleAttachmentEditing", &FPSController::OnToggleAttachmentEditing)
      .Method("OnDigitAxis", &FPSController::OnDigitAxis)
      .Method("ChangeWeapon", &FPSController::ChangeWeapon)
      .Method("EquipWeapon", &FPSController::EquipWeapon)
      .Method("ResetActionState", &FPSController::ResetActionState);
  // The movement callbacks (OnCrouch ...) are deliberately not registered: a registered
  // "OnCrouch" would also hear the Crouch action that belongs to FPSMovement.
}

// ---- start-up ----

void FPSController::OnFirstFrame() {
  const std::string who = "FPSController on " + object().name() + ": ";
  if (!settings) {
    LogLine(who + "no settings; the character does not act");
    return;
  }
  _fpsAnimator = object().GetComponent<engine::LayeredPoseAnimator>();
  if (_fpsAnimator)
    _fpsAnimator->Initialize();
  else
    LogLine(who + "no LayeredPoseAnimator; transition motions play nothing");

  if (auto* rig = object().GetComponentInChildren<engine::RigHierarchy>(true))
    _weaponBone = rig->GetElementTransform(settings->weaponBone);
  if (!_weaponBone) {
    LogLine(who + "no weapon bone '" + settings->weaponBone.name +
            "'; items are held at the character");
    // Keeps the bone non-null, because CreateItems parents each item to it.
    _weaponBone = &transform();
  }

  _animator = object().GetComponent<engine::Animator>();
  _userInput = object().GetComponent<engine::InputPropertyTable>();
  if (!_userInput) LogLine(who + "no InputPropertyTable; the look and the pose get no input");
  // The recoil source is an interface rather than a component type, so it is found by casting each
  // component in turn; the first match wins. The component is kept beside the interface pointer,
  // and both are tested before recoil is read.
  for (engine::Component* c : object().GetComponents<engine::Component>()) {
    if (auto* recoil = dynamic_cast<engine::LookRecoilSource*>(c)) {
      _recoilPattern = recoil;
      _recoilComponent = c;
      break;
    }
  }

  WireMovement();
  // Needs the weapon bone chosen above, and must come before EquipWeapon, which shows one of the
  // items created here.
  CreateItems();

  _actionState = FPSActionState::None;
  EquipWeapon();

  _sensitivityMultiplierPropertyIndex = PropertyIndex("SensitivityMultiplier");
  _mouseDeltaInputIndex = PropertyIndex("MouseDeltaInput");
  _mouseInputIndex = PropertyIndex("MouseInput");
  _playablesWeightIndex = PropertyIndex("PlayablesWeight");
  _stabilizationWeightIndex = PropertyIndex("StabilizationWeight");
  _lookLayerWeightIndex = PropertyIndex("LookLayerWeight");
  _leanInputIndex = PropertyIndex("LeanInput");
}

// Returns -1 when there is no table or no such property. SetProperty ignores negative indexes, so
// an index of 0 or more also implies that the table was found.
int FPSController::PropertyIndex(const char* name) const {
  if (!_userInput) return -1;
  if (!_userInput->HasProperty(name)) {
    LogLine("FPSController on " + object().name() + ": the input-property table has no \"" + name +
            "\"; it is not used");
    return -1;
  }
  return _userInput->GetPropertyIndex(name);
}

// Called once from start-up, after the settings check: the callbacks read settings without testing
// it, and a second call would append the three conditions again.
void FPSController::WireMovement() {
  _movementComponent = object().GetComponent<FPSMovement>();
  if (!_movementComponent) {
    LogLine("FPSController on " + object().name() + ": no FPSMovement; movement is not wired");
    return;
  }
  FPSMovement& m = *_movementComponent;
  m.onJump = [this] { PlayTransitionMotion(settings->jumpingMotion); };
  m.onLanded = [this] { PlayTransitionMotion(settings->jumpingMotion); };
  m.onCrouch = [this] { OnCrouch(); };
  m.onUncrouch = [this] { OnUncrouch(); };
  m.onSprintStarted = [this] { OnSprintStarted(); };
  m.onSprintEnded = [this] { OnSprintEnded(); };
  m.onSlideStarted = [this] { OnSlideStarted(); };
  m.onStopMoving = [this] { PlayTransitionMotion(settings->stopMotion); };
  m.onProneEnded = [this] { SetProperty(_playablesWeightIndex, 1.0f); };
  // Shared by slide, sprint and prone, and evaluated when the movement asks, so a reload or weapon
  // change in progress makes it false.
  const auto free = [this] { return _actionState == FPSActionState::None; };
  m._slideActionCondition.push_back(free);
  m._sprintActionCondition.push_back(free);
  m._proneActionCondition.push_back(free);
}

void FPSController::CreateItems() {
  _instantiatedWeapons.clear();
  _itemObjects.clear();
  const engine::Vec3 at = transform().position();
  for (size_t i = 0; i < settings->weaponPrefabs.size(); ++i) {
    const engine::Template* prefab = settings->weaponPrefabs[i];
    if (!prefab) {
      LogLine("FPSController: weapon template " + std::to_string(i) + " is empty");
      // An empty template still takes a slot in both lists, so an item's index stays equal to its
      // index in weaponPrefabs.
      _instantiatedWeapons.emplace_back();
      _itemObjects.emplace_back();
      continue;
    }
    engine::SceneObject& item = engine().Instantiate(*prefab, at, engine::Identity());
    item.transform().SetParent(_weaponBone, false);
    // Puts the item exactly on the bone, whatever offset or rotation the template's root had.
    item.transform().SetLocalPosition(engine::Vec3(0));
    item.transform().SetLocalRotation(engine::Identity());
    auto* fpsItem = item.GetComponent<weapons::FPSItem>();
    if (!fpsItem) LogLine("FPSController: template '" + prefab->name() + "' carries no FPSItem");
    _instantiatedWeapons.emplace_back(fpsItem);
    _itemObjects.emplace_back(&item);
    // Items start hidden; EquipWeapon shows the active one.
    item.SetActive(false);
  }
}

// ---- the frame ----

void FPSController::OnEveryFrame() {
  if (!settings) return;
  // Written every frame, so a changed time scale in the settings takes effect on the next frame.
  engine().SetTimeScale(settings->timeScale);
  UpdateLookInput();
  // The two weights add up to 1: a full-body weight of 0.25 gives PlayablesWeight 0.75.
  if (_animator) SetProperty(_playablesWeightIndex, 1 - _animator->GetFloat(kFullBodyWeightId));
}

// Adds the look delta and the recoil to the accumulated angles, turns the character by the yaw and
// publishes the result. Pitch never rotates this transform; it goes out only through the table.
void FPSController::UpdateLookInput() {
  const float m = _sensitivityMultiplierPropertyIndex >= 0
                      ? _userInput->GetFloat(_sensitivityMultiplierPropertyIndex)
                      : 1;
  // An angle delta per frame, not scaled by the frame time (a mouse delta is one by nature).
  const Vec2 d = _lookDeltaInput * settings->sensitivity * m;
  // Yaw adds and pitch subtracts: a scaled delta of (5, 2) raises x by 5 and lowers y by 2. The
  // yaw total is not wrapped or clamped.
  _playerInput.x += d.x;
  _playerInput.y -= d.y;
  float yawDelta = d.x;
  if (_recoilPattern && _recoilComponent) {
    const Vec2 r = _recoilPattern->GetRecoilDelta();
    _playerInput += r;
    yawDelta += r.x;
  }
  // The prone weight narrows the pitch range: 0 gives -90 to 90, 0.5 gives -60 to 45, and 1 gives
  // -30 to 0. Clamping the weight first keeps the lower limit from passing the upper one. It runs
  // after recoil is added, so recoil cannot push the pitch past the limits.
  const float w = _animator ? std::clamp(_animator->GetFloat(kProneWeightId), 0.0f, 1.0f) : 0.0f;
  _playerInput.y = std::clamp(_playerInput.y, 60 * w - 90, 90 - 90 * w);
  // Multiplying on the right turns about the character's own up axis. Only this frame's yaw is
  // applied, so turns made elsewhere are kept.
  transform().SetRotation(transform().rotation() * engine::AngleAxis(yawDelta, engine::kUp));
  // The yaw delta includes recoil, while the pitch delta is the player's input alone.
  SetProperty(_mouseDeltaInputIndex, Vec4(yawDelta, -d.y, 0, 0));
  SetProperty(_mouseInputIndex, Vec4(_playerInput.x, _playerInput.y, 0, 0));
}

void FPSController::SetProperty(int index, float value) {
  if (index >= 0) _userInput->SetValue(index, value);
}

void FPSController::SetProperty(int index, Vec4 value) {
  if (index >= 0) _userInput->SetValue(index, value);
}

// ---- queries ----

bool FPSController::IsSprinting() const {
  return _movementComponent && _movementComponent->MovementState == FPSMovementState::Sprinting;
}

bool FPSController::IsProne() const {
  return _movementComponent && _movementComponent->PoseState == FPSPoseState::Prone;
}

// Null for an index out of range, an empty template slot or an item without FPSItem, so callers
// test the result.
weapons::FPSItem* FPSController::ItemAt(int index) const {
  if (index < 0 || index >= itemCount()) return nullptr;
  return _instantiatedWeapons[static_cast<size_t>(index)].Get();
}

weapons::FPSItem* FPSController::GetActiveItem() const {
  return ItemAt(_activeWeaponIndex);
}

// ---- motions ----

void FPSController::PlayTransitionMotion(const engine::BoneMotionAsset* motion) {
  if (!motion || !_fpsAnimator) return;
  _fpsAnimator->LinkAnimatorLayer(motion);
}

// ---- input messages ----

void FPSController::OnFire(const engine::InputValue& value) {
  // Drops releases as well as presses while sprinting; OnSprintStarted sends the item its release
  // instead.
  if (IsSprinting()) return;
  if (value.isPressed())
    OnFirePressed();
  else
    OnFireReleased();
}

void FPSController::OnFirePressed() {
  if (!HasItems() || _actionState != FPSActionState::None) return;
  if (weapons::FPSItem* item = GetActiveItem()) item->OnFirePressed();
}

// Unlike a press, a release passes in any action state, so an item whose trigger was held when a
// reload began still hears it let go.
void FPSController::OnFireReleased() {
  if (!HasItems()) return;
  if (weapons::FPSItem* item = GetActiveItem()) item->OnFireReleased();
}

// Aim is a toggle: each press switches it and releases are ignored. The state changes only if the
// item accepts.
void FPSController::OnAim(const engine::InputValue& value) {
  if (IsSprinting() || !value.isPressed() || !settings) return;
  weapons::FPSItem* item = GetActiveItem();
  if (!item) return;
  if (!IsAiming()) {
    if (item->OnAimPressed()) _aimState = FPSAimState::Aiming;
  } else {
    DisableAim();
  }
  // The motion plays whatever the item answered.
  PlayTransitionMotion(settings->aimingMotion);
}

// If the item refuses, or there is none, the aim state stays as it was.
void FPSController::DisableAim() {
  weapons::FPSItem* item = GetActiveItem();
  if (item && item->OnAimReleased()) _aimState = FPSAimState::None;
}

void FPSController::OnLook(const engine::InputValue& value) {
  // The value is kept and applied every frame until the next look message replaces it.
  _lookDeltaInput = value.AsVector2();
}

void FPSController::OnLean(const engine::InputValue& value) {
  if (!settings) return;
  // The input scales the full angle: -0.5 with a lean angle of 30 gives -15.
  SetProperty(_leanInputIndex, value.AsFloat() * settings->leanAngle);
  PlayTransitionMotion(settings->leanMotion);
}

void FPSController::OnReload() {
  if (IsSprinting() || _actionState != FPSActionState::None) return;
  weapons::FPSItem* item = GetActiveItem();
  // The state is taken only when the item accepts, so a refused reload leaves the character free
  // to act. Once taken, it blocks new shots, grenades and weapon changes until the state is None
  // again.
  if (item && item->OnReload()) _actionState = FPSActionState::PlayingAnimation;
}

void FPSController::OnThrowGrenade() {
  if (IsSprinting() || _actionState != FPSActionState::None) return;
  weapons::FPSItem* item = GetActiveItem();
  if (item && item->OnGrenadeThrow()) _actionState = FPSActionState::PlayingAnimation;
}

void FPSController::OnChangeWeapon() {
  if (IsProne() || _actionState != FPSActionState::None || !HasItems()) return;
  // Wraps to the first item after the last: with three items, 2 goes to 0. With a single item the
  // result equals the active index and StartWeaponChange ignores it.
  const int next = _activeWeaponIndex + 1 >= itemCount() ? 0 : _activeWeaponIndex + 1;
  StartWeaponChange(next);
}

void FPSController::ChangeWeapon(int weaponIndex) {
  if (IsProne() || _actionState != FPSActionState::None || !HasItems()) return;
  StartWeaponChange(weaponIndex);
}

void FPSController::StartWeaponChange(int newIndex) {
  // Rejected before anything changes, so a bad or repeated index leaves the current item in use.
  if (newIndex == _activeWeaponIndex || newIndex < 0 || newIndex >= itemCount()) return;
  // This and the release must come before the index changes, since both act on the active item and
  // would otherwise reach the new one.
  UnequipWeapon();
  OnFireReleased();  // the old item hears that fire is let go
  Schedule("EquipWeapon", settings->equipDelay);
  _previousWeaponIndex = _activeWeaponIndex;
  _activeWeaponIndex = newIndex;
}

void FPSController::UnequipWeapon() {
  DisableAim();
  // Blocks other actions during the equip delay; EquipWeapon sets the state back to None.
  _actionState = FPSActionState::WeaponChange;
  if (weapons::FPSItem* item = GetActiveItem()) item->OnUnEquip();
}

void FPSController::EquipWeapon() {
  if (!HasItems()) return;
  // Hides before showing, so an item that is both previous and active ends up visible.
  engine::SetShown(_itemObjects[static_cast<size_t>(_previousWeaponIndex)], false);
  engine::SetShown(_itemObjects[static_cast<size_t>(_activeWeaponIndex)], true);
  if (weapons::FPSItem* item = GetActiveItem()) item->OnEquip(object());
  _actionState = FPSActionState::None;
}

void FPSController::OnCycleScope() {
  if (!IsAiming() || !settings) return;
  weapons::FPSItem* item = GetActiveItem();
  if (!item) return;
  item->OnCycleScope();
  PlayTransitionMotion(settings->aimingMotion);
}

void FPSController::OnChangeFireMode() {
  if (weapons::FPSItem* item = GetActiveItem()) item->OnChangeFireMode();
}

void FPSController::OnToggleAttachmentEditing() {
  // Toggles between None and AttachmentEditing; in any other state, such as a reload, the request
  // is dropped.
  if (_actionState == FPSActionState::None) {
    _actionState = FPSActionState::AttachmentEditing;
    if (_animator) _animator->CrossFade(kInspectStartId, 0.2f);
  } else if (_actionState == FPSActionState::AttachmentEditing) {
    _actionState = FPSActionState::None;
    if (_animator) _animator->CrossFade(kInspectEndId, 0.3f);
  }
}

void FPSController::OnDigitAxis(const engine::InputValue& value) {
  if (!value.isPressed() || _actionState != FPSActionState::AttachmentEditing) return;
  // Truncated toward zero: 2.7 selects attachment type 2.
  if (weapons::FPSItem* item = GetActiveItem())
    item->OnAttachmentChanged(static_cast<int>(value.AsFloat()));
}

// ---- movement callbacks ----

void FPSController::OnCrouch() {
  PlayTransitionMotion(settings->crouchingMotion);
}

void FPSController::OnUncrouch() {
  PlayTransitionMotion(settings->crouchingMotion);
}

void FPSController::OnSprintStarted() {
  // Must be sent here because OnFire ignores the player's own release during a sprint.
  OnFireReleased();
  DisableAim();
  _aimState = FPSAimState::None;  // whatever the item answered
  // Lowers both weights for the sprint; OnSprintEnded sets them to 1 rather than to their earlier
  // values.
  SetProperty(_stabilizationWeightIndex, 0.0f);
  SetProperty(_lookLayerWeightIndex, 0.3f);
}

void FPSController::OnSprintEnded() {
  SetProperty(_stabilizationWeightIndex, 1.0f);
  SetProperty(_lookLayerWeightIndex, 1.0f);
}

void FPSController::OnSlideStarted() {
  if (_animator) _animator->CrossFade(kSlidingId, 0.2f);
}

}  // namespace character

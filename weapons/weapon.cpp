/*
 * Runs a held firearm from equip to put-away. Equipping looks up the holder's components once and
 * keeps them as references, and later methods test each before use, so a missing one skips only
 * its own effect. A trigger press passes the rate check and fires a shot, which then schedules the
 * next step by name: another shot, or the release that ends the chain. Reload and grenade throw
 * start their clips and schedule the call that gives the character its action state back.
 */
#include "weapons/weapon.h"

#include <algorithm>

#include "character/fps_controller.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "platform/anim/animator.h"
#include "platform/anim/camera_assets.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/item_pose.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/anim/recoil_pattern_driver.h"
#include "platform/audio/audio_source.h"
#include "platform/core/codec.h"
#include "platform/render/particle_effect.h"
#include "weapons/fps_camera_controller.h"
#include "weapons/grenade.h"

namespace weapons {

namespace {
constexpr int kWeaponAnimatorLayer = 0;
constexpr int kFireState = engine::AnimatorId("Fire");
constexpr int kReloadState = engine::AnimatorId("Reload");
}  // namespace

// FPSItem has to be registered already, since the result of Find is dereferenced at once. The
// method names at the end are the strings that Schedule and CancelScheduled use below, so a rename
// must change both places.
void Weapon::Register(engine::TypeRegistry& registry) {
  registry.Component<Weapon>("Weapon")
      .Base<FPSItem>(*registry.Find<FPSItem>())
      .Field("fieldOfView", &Weapon::fieldOfView)
      .Field("reloadClip", &Weapon::reloadClip)
      .Field("cameraReloadAnimation", &Weapon::cameraReloadAnimation)
      .Field("grenadeClip", &Weapon::grenadeClip)
      .Field("cameraGrenadeAnimation", &Weapon::cameraGrenadeAnimation)
      .Field("fireClip", &Weapon::fireClip)
      .Field("recoilData", &Weapon::recoilData)
      .Field("recoilPatternSettings", &Weapon::recoilPatternSettings)
      .Field("cameraShake", &Weapon::cameraShake)
      .Field("fireRate", &Weapon::fireRate)
      .Field("supportsAuto", &Weapon::supportsAuto)
      .Field("supportsBurst", &Weapon::supportsBurst)
      .Field("burstLength", &Weapon::burstLength)
      .Field("magazine", &Weapon::magazine)
      .Field("_magazine", &Weapon::_magazine)
      .Field("barrelAttachments", &Weapon::barrelAttachments)
      .Field("gripAttachments", &Weapon::gripAttachments)
      .Field("scopeGroups", &Weapon::scopeGroups)
      .Field("_fireMode", &Weapon::_fireMode)
      .Field("bulletSettings", &Weapon::bulletSettings)
      .Field("FireParticle", &Weapon::FireParticle)
      .Field("FireSource", &Weapon::FireSource)
      .Field("FireAuClip", &Weapon::FireAuClip)
      .Field("ReloadAuClip", &Weapon::ReloadAuClip)
      .Field("EmptyAuClip", &Weapon::EmptyAuClip)
      .Field("grenadePool", &Weapon::grenadePool)
      .Field("grenadeRelease", &Weapon::grenadeRelease)
      .Field("grenadeSpeed", &Weapon::grenadeSpeed)
      .Field("_scopeIndex", &Weapon::_scopeIndex)
      .Field("_bursts", &Weapon::_bursts)
      .Method("OnFire", &Weapon::OnFire)
      .Method("OnFireReleased", &Weapon::OnFireReleased)
      .Method("OnActionEnded", &Weapon::OnActionEnded)
      .Method("ReleaseGrenade", &Weapon::ReleaseGrenade);
}

// Writes the magazine and its mirror in the shared record together. Without a record only the
// weapon's own count changes.
void Weapon::SetMagazine(int32_t rounds) {
  _magazine = rounds;
  if (bulletSettings) bulletSettings->magazineNum = _magazine;
}

// The index is clamped, so a value outside the list still picks a group: with three groups, 5
// gives the last and -1 the first. The empty check must come first, because clamp needs an upper
// bound no lower than 0. Callers also handle a null result.
ScopeAttachment* Weapon::ActiveScope() const {
  if (scopeGroups.empty()) return nullptr;
  const size_t index = static_cast<size_t>(
      std::clamp<int32_t>(_scopeIndex, 0, static_cast<int32_t>(scopeGroups.size()) - 1));
  return scopeGroups[index].GetActiveAttachment();
}

void Weapon::OnEquip(engine::SceneObject& parent) {
  _fpsAnimator = parent.GetComponent<engine::LayeredPoseAnimator>();
  _fpsAnimatorEntity = object().GetComponent<engine::ItemPoseEntity>();
  _fpsController = parent.GetComponent<character::FPSController>();
  _weaponAnimator = object().GetComponentInChildren<engine::Animator>(true);
  _controllerAnimator = parent.GetComponent<engine::Animator>();
  _userInputController = parent.GetComponent<engine::InputPropertyTable>();
  _playablesController = parent.GetComponent<engine::OverlayClipPlayer>();
  _fpsCameraController = parent.GetComponentInChildren<FPSCameraController>(true);

  // The overlay player gets the weapon's controller only when the character's animator isn't
  // already using it, or when there is no animator to ask.
  engine::Animator* animator = _controllerAnimator.Get();
  if (engine::OverlayClipPlayer* player = _playablesController.Get();
      player && overrideController && (!animator || animator->controller() != overrideController))
    player->UpdateAnimatorController(overrideController);

  // Needs the references looked up above: it hands the pose animator to the scopes, and sets the
  // aim point, field of view and look sensitivity.
  InitializeAttachments();

  _recoilAnimation = parent.GetComponent<engine::RecoilAnimator>();
  _recoilPattern = parent.GetComponent<engine::RecoilPatternDriver>();
  engine::LayeredPoseAnimator* pose = _fpsAnimator.Get();
  if (pose) pose->LinkAnimatorProfile(object());
  barrelAttachments.Initialize(pose);
  gripAttachments.Initialize(pose);
  if (engine::RecoilAnimator* recoil = _recoilAnimation.Get())
    recoil->Init(recoilData, fireRate, _fireMode);
  if (engine::RecoilPatternDriver* pattern = _recoilPattern.Get())
    pattern->Init(recoilPatternSettings);
  if (pose) pose->LinkAnimatorLayer(equipMotion);
  // From here on OnAfterFrame may move the weapon.
  equipped_ = true;
  LogLine("holding " + object().name());
}

void Weapon::InitializeAttachments() {
  for (ScopeAttachmentGroup& group : scopeGroups) group.Initialize(_fpsAnimator.Get());
  if (bulletSettings) {
    // Draws the first magazine from the spare total. With a capacity of 30, a total of 100 loads
    // 30 and leaves 70, while a total of 30 or 20 loads all of it and leaves 0. At a total of 0
    // neither branch runs and the magazine keeps its count.
    const int32_t total = bulletSettings->DefaultBulletTotal;
    if (total - magazine >= 1) {
      bulletSettings->DefaultBulletTotal = total - magazine;
      SetMagazine(magazine);
    } else if (total >= 1) {
      SetMagazine(total);
      bulletSettings->DefaultBulletTotal = 0;
    }
  }
  _scopeIndex = 0;
  if (!scopeGroups.empty()) {
    UpdateAimPoint();
    UpdateTargetFOV(false);
  }
}

void Weapon::OnUnEquip() {
  if (engine::LayeredPoseAnimator* pose = _fpsAnimator.Get())
    pose->LinkAnimatorLayer(unEquipMotion);
  // The magazine goes back to the total: the next equip draws a fresh one, nothing lost.
  if (bulletSettings && _magazine > 0) {
    // The rounds must be added before the magazine is cleared, or their count would be gone.
    bulletSettings->AddBullets(_magazine);
    SetMagazine(0);
  }
  // Stops OnAfterFrame from writing the recoil offset again, so the reset position and rotation
  // below stay in place.
  equipped_ = false;
  transform().SetLocalPosition(engine::Vec3(0));
  transform().SetLocalRotation(engine::Identity());
}

// Refuses a press that comes sooner than one shot interval after the last accepted press. At 600
// rounds per minute the interval is 0.1 s, so a press 0.05 s later returns false and changes
// nothing.
bool Weapon::OnFirePressed() {
  const double now = time().realtimeSinceStartup;
  // A microsecond of slack: a press exactly one interval later must not lose to rounding.
  if (now - _lastRecoilTime + 1e-6 < static_cast<double>(60.0f / fireRate)) return false;
  _lastRecoilTime = now;
  // Filled before the shot because OnFire counts it down in burst mode.
  _bursts = burstLength;
  OnFire();
  return true;
}

void Weapon::OnFire() {
  // An empty magazine gives the click and asks the character, not this weapon, to reload, so the
  // request takes the character's own path.
  if (_magazine <= 0) {
    SetMagazine(0);
    if (audio::AudioSource* source = FireSource.Get(); source && EmptyAuClip) {
      source->clip = EmptyAuClip;
      source->Play();
    }
    if (engine::Component* controller = _fpsController.Get())
      engine().Invoke(*controller, "OnReload");
    // Leaving before the switch schedules nothing more, which ends a burst or automatic run when
    // the rounds are gone.
    return;
  }
  SetMagazine(_magazine - 1);
  if (engine::Animator* animator = _weaponAnimator.Get())
    animator->Play(kFireState, kWeaponAnimatorLayer, 0);
  if (FPSCameraController* camera = _fpsCameraController.Get()) {
    camera->PlayCameraShake(cameraShake);
    camera->OnFireY();
  }
  if (engine::OverlayClipPlayer* player = _playablesController.Get(); player && fireClip)
    player->PlayAnimation(fireClip, 0);
  engine::RecoilAnimator* recoil = _recoilAnimation.Get();
  if (recoil && recoilData) recoil->Play();
  if (engine::RecoilPatternDriver* pattern = _recoilPattern.Get()) pattern->OnFireStart();
  if (render::ParticleEffect* flash = FireParticle.Get()) flash->Play();

  // The recoil animator's mode wins when there is one. OnEquip and OnChangeFireMode pass it this
  // weapon's mode to keep the two in step.
  const FireMode mode = recoil ? recoil->fireMode : _fireMode;
  const float interval = 60.0f / fireRate;
  // Semi ends itself one interval later, even with the trigger still held. A burst of 3 counts 2,
  // 1, 0: the first two shots schedule another and the third ends the run. Auto keeps scheduling
  // until OnFireReleased cancels it or the magazine is empty.
  switch (mode) {
    case FireMode::Semi:
      Schedule("OnFireReleased", interval);
      break;
    case FireMode::Burst:
      if (--_bursts == 0)
        OnFireReleased();
      else
        Schedule("OnFire", interval);
      break;
    case FireMode::Auto:
      Schedule("OnFire", interval);
      break;
  }
}

// Shared end of firing for the trigger, the semi timer, the last burst shot and a reload.
// Cancelling the pending shot is what stops automatic fire, and in the middle of a burst it drops
// the shots still to come.
bool Weapon::OnFireReleased() {
  if (engine::RecoilAnimator* recoil = _recoilAnimation.Get()) recoil->Stop();
  if (engine::RecoilPatternDriver* pattern = _recoilPattern.Get()) pattern->OnFireEnd();
  if (render::ParticleEffect* flash = FireParticle.Get()) flash->Stop();
  CancelScheduled("OnFire");
  return true;
}

bool Weapon::OnReload() {
  if (!engine::OverlayClipAsset::IsValid(reloadClip) || !bulletSettings) return false;
  // Saturating, like every other addition to the total: a huge reserve must not wrap.
  bulletSettings->AddBullets(_magazine);
  // The loaded rounds are already back in the total, so each branch overwrites the magazine
  // instead of adding to it. With capacity 30, 12 loaded and 50 spare, the sum is 62: 30 are
  // loaded and 32 remain. A full magazine comes out unchanged, yet the clip still plays.
  const int32_t all = bulletSettings->DefaultBulletTotal;
  if (all - magazine >= 1) {
    bulletSettings->DefaultBulletTotal = all - magazine;
    _magazine = magazine;
  } else if (all <= 0) {
    _magazine = 0;
    // Nothing to load: no clip has started and no OnActionEnded is scheduled.
    return false;
  } else {
    _magazine = all;
    bulletSettings->DefaultBulletTotal = 0;
  }
  SetMagazine(_magazine);
  if (engine::OverlayClipPlayer* player = _playablesController.Get())
    player->PlayAnimation(reloadClip, 0);
  if (engine::Animator* animator = _weaponAnimator.Get()) {
    animator->Rebind();
    animator->Play(kReloadState, kWeaponAnimatorLayer);
  }
  if (FPSCameraController* camera = _fpsCameraController.Get())
    camera->PlayCameraAnimation(cameraReloadAnimation);
  if (audio::AudioSource* source = FireSource.Get()) {
    source->clip = ReloadAuClip;
    source->Play();
  }
  // A 2 s clip ends the action after 1.7 s. The clip was checked at the top, so it can be used
  // here.
  Schedule("OnActionEnded", kReloadEndShare * reloadClip->ClipLength());
  // Drops a pending shot that would otherwise fire during the reload. It cancels only "OnFire", so
  // the end scheduled above still comes.
  OnFireReleased();
  return true;
}

bool Weapon::OnGrenadeThrow() {
  if (!engine::OverlayClipAsset::IsValid(grenadeClip)) return false;
  if (engine::OverlayClipPlayer* player = _playablesController.Get())
    player->PlayAnimation(grenadeClip, 0);
  if (FPSCameraController* camera = _fpsCameraController.Get())
    camera->PlayCameraAnimation(cameraGrenadeAnimation);
  // The end of the action and the release run on separate timers: a 2 s clip ends the action at
  // 1.6 s, while the grenade leaves at grenadeRelease, with a negative value treated as 0.
  Schedule("OnActionEnded", kGrenadeEndShare * grenadeClip->ClipLength());
  Schedule("ReleaseGrenade", std::max(0.0f, grenadeRelease));
  return true;
}

// The pool is looked up by name at the moment of release. If the camera, the pool or a pooled
// object is missing, no grenade appears, although the throw clip has played.
void Weapon::ReleaseGrenade() {
  FPSCameraController* camera = _fpsCameraController.Get();
  engine::SceneObject* poolObject = engine().Find(grenadePool);
  auto* pool = poolObject ? poolObject->GetComponent<enemies::InintManager>() : nullptr;
  if (!camera || !pool) return;
  const engine::Transform& view = camera->transform();
  // Starts a little ahead of and below the eye.
  const engine::Vec3 from = view.position() + view.forward() * 0.6f - view.up() * 0.15f;
  engine::SceneObject* thrown = pool->GetExampleObjObject(from, view.rotation());
  if (!thrown) return;
  // The lift is along kUp, not the view's own up, so it doesn't tilt with the camera. A level
  // throw at speed 14 leaves with 14 forward and 2.5 up.
  if (auto* grenade = thrown->GetComponent<Grenade>())
    grenade->Launch(from, view.forward() * grenadeSpeed + engine::kUp * 2.5f);
}

void Weapon::ResetControllerAction() {
  if (engine::Component* controller = _fpsController.Get())
    engine().Invoke(*controller, "ResetActionState");
}

void Weapon::OnActionEnded() {
  if (render::ParticleEffect* flash = FireParticle.Get()) flash->Stop();
  ResetControllerAction();
}

bool Weapon::OnAimPressed() {
  if (engine::InputPropertyTable* input = _userInputController.Get())
    input->SetValue("IsAiming", true);
  UpdateTargetFOV(true);
  if (engine::RecoilAnimator* recoil = _recoilAnimation.Get()) recoil->isAiming = true;
  return true;
}

bool Weapon::OnAimReleased() {
  if (engine::InputPropertyTable* input = _userInputController.Get())
    input->SetValue("IsAiming", false);
  UpdateTargetFOV(false);
  if (engine::RecoilAnimator* recoil = _recoilAnimation.Get()) recoil->isAiming = false;
  return true;
}

// Works out both values afresh from fieldOfView and 1, so calling it with false undoes the zoom.
// Aiming with a base of 90 and a scope zoom of 0.5 gives 45 degrees; a sensitivity of 2.5 is cut
// to 2.
void Weapon::UpdateTargetFOV(bool isAiming) {
  float fov = fieldOfView;
  float multiplier = 1;
  if (isAiming) {
    if (ScopeAttachment* scope = ActiveScope()) {
      fov *= std::max(0.0f, scope->aimFovZoom);
      multiplier = std::clamp(scope->sensitivityMultiplier, 0.0f, 2.0f);
    }
  }
  if (engine::InputPropertyTable* input = _userInputController.Get())
    input->SetValue("SensitivityMultiplier", multiplier);
  if (FPSCameraController* camera = _fpsCameraController.Get()) camera->UpdateTargetFOV(fov);
}

void Weapon::UpdateAimPoint() {
  ScopeAttachment* scope = ActiveScope();
  engine::ItemPoseEntity* entity = _fpsAnimatorEntity.Get();
  // Without a scope the aim point set earlier stays; a scope with no aim point object sets null
  // instead.
  if (!scope || !entity) return;
  engine::SceneObject* aim = scope->aimPoint.Get();
  entity->SetDefaultAimPoint(aim ? &aim->transform() : nullptr);
}

void Weapon::OnCycleScope() {
  if (scopeGroups.empty()) return;
  // Wraps to the first group after the last: with three groups, 2 goes to 0.
  _scopeIndex =
      _scopeIndex + 1 > static_cast<int32_t>(scopeGroups.size()) - 1 ? 0 : _scopeIndex + 1;
  UpdateAimPoint();
  UpdateTargetFOV(true);
}

void Weapon::OnAttachmentChanged(int attachmentTypeIndex) {
  engine::LayeredPoseAnimator* pose = _fpsAnimator.Get();
  // 1 is the barrel and 2 the grip; any other value cycles the current scope group.
  if (attachmentTypeIndex == 1) {
    barrelAttachments.CycleAttachments(pose);
  } else if (attachmentTypeIndex == 2) {
    gripAttachments.CycleAttachments(pose);
  } else if (!scopeGroups.empty()) {
    scopeGroups[static_cast<size_t>(std::clamp<int32_t>(
                    _scopeIndex, 0, static_cast<int32_t>(scopeGroups.size()) - 1))]
        .CycleAttachments(pose);
    // The newly active scope may have a different aim point.
    UpdateAimPoint();
  }
}

void Weapon::OnChangeFireMode() {
  CycleFireMode();
  // OnFire reads the recoil animator's mode first, so without this copy the switch wouldn't reach
  // the shots.
  if (engine::RecoilAnimator* recoil = _recoilAnimation.Get()) recoil->fireMode = _fireMode;
}

// With both modes supported the order is semi, burst, auto, then semi again. An unsupported mode
// is skipped, and with neither the weapon stays in semi.
void Weapon::CycleFireMode() {
  switch (_fireMode) {
    case FireMode::Semi:
      if (supportsBurst) {
        _fireMode = FireMode::Burst;
        _bursts = burstLength;
      } else if (supportsAuto) {
        _fireMode = FireMode::Auto;
      }
      break;
    case FireMode::Burst:
      _fireMode = supportsAuto ? FireMode::Auto : FireMode::Semi;
      break;
    case FireMode::Auto:
      _fireMode = FireMode::Semi;
      break;
  }
}

void Weapon::OnAfterFrame() {
  // The recoil's kick moves the held weapon from its place under the weapon bone.
  engine::RecoilAnimator* recoil = _recoilAnimation.Get();
  // The recoil animator belongs to the holder, so the flag keeps a weapon that was put away from
  // following its kick.
  if (!equipped_ || !recoil) return;
  // The offsets replace the local position and rotation, so they don't add up from frame to frame.
  transform().SetLocalPosition(recoil->positionOffset());
  transform().SetLocalRotation(engine::FromEuler(recoil->rotationOffset()));
}

}  // namespace weapons

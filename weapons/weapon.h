#pragma once
// The firearm. It fires at a fixed rate in one of three fire modes (semi, burst, auto),
// takes its rounds from a magazine filled from the spare total in the shared game record,
// reloads, throws grenades, aims with a zoomed field of view and a look-sensitivity
// multiplier per scope, cycles scopes and attachments, and drives the recoil, the camera
// shake, the muzzle flash and its sounds. Every shot ends in the camera controller's shot
// resolution (FPSCameraController::OnFireY).
//
// Ammunition: rounds move between the record's DefaultBulletTotal and the magazine only on
// equip, reload and put-away; firing spends from the magazine; magazineNum mirrors the
// magazine after every change. Putting the weapon away returns the magazine's rounds to
// the total (and magazineNum drops to 0), so switching weapons never loses a round and the
// match's return of magazineNum on leaving counts each round once.

#include <cstdint>
#include <vector>

#include "platform/anim/recoil_animator.h"
#include "weapons/attachments.h"
#include "weapons/fps_item.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio
namespace render {
class ParticleEffect;
}
namespace game {
class FPSGameData;
}
namespace character {
class FPSController;
}
namespace engine {
class Animator;
class CameraClipAsset;
class CameraShakeAsset;
class InputPropertyTable;
class ItemPoseEntity;
class LayeredPoseAnimator;
class OverlayClipAsset;
class OverlayClipPlayer;
class RecoilPatternAsset;
class RecoilPatternDriver;
class RecoilProfileAsset;
}  // namespace engine

namespace weapons {

class FPSCameraController;

using engine::FireMode;

class Weapon final : public FPSItem {
 public:
  static constexpr float kReloadEndShare = 0.85f;  // of the reload clip: the action ends
  static constexpr float kGrenadeEndShare = 0.8f;  // of the throw clip

  float fieldOfView = 90;  // degrees, 0 to 120
  engine::OverlayClipAsset* reloadClip = nullptr;
  engine::CameraClipAsset* cameraReloadAnimation = nullptr;
  engine::OverlayClipAsset* grenadeClip = nullptr;
  engine::CameraClipAsset* cameraGrenadeAnimation = nullptr;
  engine::OverlayClipAsset* fireClip = nullptr;
  engine::RecoilProfileAsset* recoilData = nullptr;
  engine::RecoilPatternAsset* recoilPatternSettings = nullptr;
  engine::CameraShakeAsset* cameraShake = nullptr;
  float fireRate = 0;  // rounds per minute
  bool supportsAuto = false;
  bool supportsBurst = false;
  int32_t burstLength = 0;
  int32_t magazine = 0;  // capacity
  int32_t _magazine = 0;
  BaseAttachmentGroup barrelAttachments;
  BaseAttachmentGroup gripAttachments;
  std::vector<ScopeAttachmentGroup> scopeGroups;
  FireMode _fireMode = FireMode::Semi;
  game::FPSGameData* bulletSettings = nullptr;
  engine::Ref<render::ParticleEffect> FireParticle;
  engine::Ref<audio::AudioSource> FireSource;
  audio::AudioClip* FireAuClip = nullptr;  // the shot sound comes from the camera's pool
  audio::AudioClip* ReloadAuClip = nullptr;
  audio::AudioClip* EmptyAuClip = nullptr;  // a dry click when a shot finds no round

  // The thrown grenade: taken from the pool of that name in the scene when the throw clip
  // lets go of it (`grenadeRelease` seconds in), thrown along the view.
  std::string grenadePool = "GrenadePool";
  float grenadeRelease = 0.35f;
  float grenadeSpeed = 14;

  // FPSItem
  void OnEquip(engine::SceneObject& parent) override;
  void OnUnEquip() override;
  bool OnAimPressed() override;
  bool OnAimReleased() override;
  bool OnFirePressed() override;
  bool OnFireReleased() override;
  bool OnReload() override;
  bool OnGrenadeThrow() override;
  void OnCycleScope() override;
  void OnChangeFireMode() override;
  void OnAttachmentChanged(int attachmentTypeIndex) override;

  // One shot (also scheduled as "OnFire").
  void OnFire();
  // The end of a reload or throw (scheduled as "OnActionEnded").
  void OnActionEnded();
  void CycleFireMode();
  // The throw clip lets go of the grenade (scheduled as "ReleaseGrenade").
  void ReleaseGrenade();

  int32_t scopeIndex() const { return _scopeIndex; }
  int32_t bursts() const { return _bursts; }
  float shotInterval() const { return fireRate > 0 ? 60.0f / fireRate : 0.0f; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void UpdateTargetFOV(bool isAiming);
  void UpdateAimPoint();
  void InitializeAttachments();

  void OnAfterFrame() override;

 private:
  void SetMagazine(int32_t rounds);
  void ResetControllerAction();
  ScopeAttachment* ActiveScope() const;

  engine::Ref<character::FPSController> _fpsController;
  engine::Ref<engine::Animator> _controllerAnimator;
  engine::Ref<engine::InputPropertyTable> _userInputController;
  engine::Ref<engine::OverlayClipPlayer> _playablesController;
  engine::Ref<FPSCameraController> _fpsCameraController;
  engine::Ref<engine::LayeredPoseAnimator> _fpsAnimator;
  engine::Ref<engine::ItemPoseEntity> _fpsAnimatorEntity;
  engine::Ref<engine::RecoilAnimator> _recoilAnimation;
  engine::Ref<engine::RecoilPatternDriver> _recoilPattern;
  engine::Ref<engine::Animator> _weaponAnimator;
  int32_t _scopeIndex = 0;
  double _lastRecoilTime = 0;
  int32_t _bursts = 0;
  bool equipped_ = false;
};

}  // namespace weapons

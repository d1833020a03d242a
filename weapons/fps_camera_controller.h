#pragma once
// The first-person camera on the character: every frame it turns the camera with the
// character's yaw and the look pitch and layers a shot's shake, a camera move (reload and
// throw moves, plus the rig's animated camera bone) and an eased field of view on top;
// and it resolves shots (OnFireY): a ray from the screen centre through every layer but
// the player's (11) within 250 units, a pooled impact or hit effect where it lands, a
// pooled shot sound, and 30 damage to an enemy it hits.
//
// The character's pose animator calls Initialize once and UpdateCamera after every frame;
// the firearm starts shakes, camera moves and field-of-view changes and fires the shots.
//
// The screen centre follows the screen: it is computed on the first frame and again
// whenever the screen size changes, so the shot always leaves through the crosshair.

#include <memory>
#include <optional>
#include <string>

#include "platform/anim/helpers.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace engine {
class AnimationClip;
class AnimationOutput;
class Animator;
class CameraClipAsset;
class CameraShakeAsset;
class ClipPlayable;
class InputPropertyTable;
class PlayableGraph;
}  // namespace engine
namespace enemies {
class InintManager;
}

namespace weapons {

// A blended camera pose. Before the first camera move every part is zero; a zero rotation
// counts as rest when the first move blends in.
struct CameraPose {
  engine::Vec3 position{0};
  engine::Quat rotation{0, 0, 0, 0};
  engine::Vec3 scale{0};
};

class FPSCameraController : public engine::Component, public engine::PoseCameraController {
 public:
  static constexpr float kShotRange = 250;
  static constexpr int kIgnoredLayer = 11;  // the player's own layer
  static constexpr int kShotDamage = 30;

  engine::Ref<engine::SceneObject> cameraBone;  // the rig's animated camera bone, or none
  std::string mouseInputProperty = "MouseInput";
  engine::EaseSpec fovEaseMode;
  float fovSpeed = 5;  // field-of-view changes take 1 / fovSpeed seconds

  engine::Vec3 ScreenMidPos{0};
  std::optional<physics::RaycastHit> OnEnemy;      // the last hit of the shot ray
  engine::Ref<enemies::InintManager> BulletPool;   // impact effects on surfaces
  engine::Ref<enemies::InintManager> ScourcePool;  // per-shot sound objects
  engine::Ref<enemies::InintManager> BulletHit;    // hit effects on enemies

  FPSCameraController();
  ~FPSCameraController() override;

  void Initialize() override;
  void UpdateCamera() override;
  virtual void PlayCameraShake(engine::CameraShakeAsset* newShake);
  virtual void PlayCameraAnimation(engine::CameraClipAsset* newAnimation);
  virtual void PlayCameraAnimation(const engine::AnimationClip* newAnimation);
  virtual void UpdateTargetFOV(float newFov);
  void OnFireY();

  // For tests and the heads-up display.
  bool initialized() const { return initialized_; }
  engine::Vec3 cameraShake() const { return _cameraShake; }
  const CameraPose& activeCameraAnimation() const { return _activeCameraAnimation; }
  float targetFov() const { return _targetFov; }
  engine::PlayableGraph* cameraGraph() const { return _cameraGraph.get(); }
  engine::ClipPlayable* cameraAnimation() const { return _cameraAnimation; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  virtual void UpdateCameraShake();
  virtual void UpdateCameraAnimation();
  virtual void UpdateFOV();

  void OnFirstFrame() override;
  void OnEveryFrame() override;
  void OnDestroyed() override;

 private:
  void RefreshScreenMid();
  engine::Quat CharacterRotation() const;

  engine::Ref<engine::InputPropertyTable> _inputController;
  engine::CameraShakeAsset* _activeShake = nullptr;
  engine::CameraClipAsset* _cameraAnimationAsset = nullptr;
  CameraPose _cachedCameraAnimation;
  CameraPose _activeCameraAnimation;
  float _animationPlayback = 0;
  float _animationLength = 0;
  engine::Vec3 _cameraShake{0};
  engine::Vec3 _cameraShakeTarget{0};
  float _cameraShakePlayback = 0;
  engine::Ref<engine::Camera> _camera;
  float _fovPlayback = 0;
  float _cachedFov = 0;
  float _targetFov = 0;
  engine::Ref<engine::Animator> _animator;
  engine::ClipPlayable* _cameraAnimation = nullptr;
  engine::AnimationOutput* _cameraOutput = nullptr;
  std::unique_ptr<engine::PlayableGraph> _cameraGraph;
  int32_t _mouseInputPropertyIndex = -1;
  engine::Vec3 _defaultPosition{0};

  bool initialized_ = false;
  int midWidth_ = -1, midHeight_ = -1;  // the screen size ScreenMidPos was computed for
};

}  // namespace weapons

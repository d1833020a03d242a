/*
 * Rebuilds the first-person view each frame and resolves shots along the screen centre. Initialize
 * caches the camera, input table and animator; after it, OnEveryFrame returns the camera to its
 * rest position, and UpdateCamera sets the base rotation before shake, camera move and field of
 * view follow in that order. Starting a shake, a clip-asset move or a field-of-view change stores
 * a target and rewinds a playback time, which the matching update method then advances. OnFireY
 * stands apart from that chain and needs just a camera and a physics world.
 */
#include "weapons/fps_camera_controller.h"

#include <algorithm>

#include "enemies/enemy_control.h"
#include "enemies/object_pool.h"
#include "game/match_events.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/camera_assets.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/playable_graph.h"
#include "platform/core/camera.h"
#include "platform/core/codec.h"

namespace weapons {

namespace {

// a drawn uniformly from [x, y], b from [z, w] (both ends included), then one of the two.
float Pick(engine::Random& random, engine::Vec4 ranges) {
  constexpr int kSteps = 1 << 24;
  auto inclusive = [&](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random.RangeInclusive(0, kSteps)) / kSteps;
  };
  // Ranges of (-2, -1, 1, 2) give a value in [-2, -1] or in [1, 2], so a shake can go either way
  // yet never be near zero.
  const float a = inclusive(ranges.x, ranges.y);
  const float b = inclusive(ranges.z, ranges.w);
  return random.RangeInclusive(0, 1) == 0 ? a : b;
}

float Clamp01Blend(float rate, float dt) {
  float a = engine::ExpBlendFactor(rate, dt);
  // A factor near 0 would leave the shake standing still, so it is taken to mean no smoothing and
  // becomes 1, which reaches the target in one step.
  if (engine::NearlyEqual(a, 0)) a = 1;
  return std::clamp(a, 0.0f, 1.0f);
}

bool IsZero(engine::Quat q) {
  return q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0;
}

}  // namespace

FPSCameraController::FPSCameraController() = default;
FPSCameraController::~FPSCameraController() = default;

void FPSCameraController::Register(engine::TypeRegistry& registry) {
  registry.Component<FPSCameraController>("FPSCameraController")
      .Field("cameraBone", &FPSCameraController::cameraBone)
      .Field("mouseInputProperty", &FPSCameraController::mouseInputProperty)
      .Field("fovEaseMode", &FPSCameraController::fovEaseMode)
      .Field("fovSpeed", &FPSCameraController::fovSpeed)
      .Field("BulletPool", &FPSCameraController::BulletPool)
      .Field("ScourcePool", &FPSCameraController::ScourcePool)
      .Field("BulletHit", &FPSCameraController::BulletHit)
      .Field("ScreenMidPos", &FPSCameraController::ScreenMidPos)
      .Method("OnFireY", &FPSCameraController::OnFireY);
}

engine::Quat FPSCameraController::CharacterRotation() const {
  return transform().root().rotation();
}

// The stored size starts at -1, so the first call computes the centre. Halves are whole pixels:
// 1366 by 769 gives (683, 384).
void FPSCameraController::RefreshScreenMid() {
  const int w = engine().screenWidth(), h = engine().screenHeight();
  if (w == midWidth_ && h == midHeight_) return;
  midWidth_ = w;
  midHeight_ = h;
  ScreenMidPos = engine::Vec3(static_cast<float>(w / 2), static_cast<float>(h / 2), 0);
}

void FPSCameraController::OnFirstFrame() {
  RefreshScreenMid();
}

// Before Initialize the stored rest position is still zero, so the reset waits for initialized_;
// otherwise it would pull the camera to its parent's origin.
void FPSCameraController::OnEveryFrame() {
  RefreshScreenMid();
  // Camera moves are offsets of this frame only: start every frame from rest.
  if (initialized_) transform().SetLocalPosition(_defaultPosition);
}

void FPSCameraController::OnDestroyed() {
  if (_cameraGraph) _cameraGraph->Stop();
  _cameraOutput = nullptr;
  _cameraAnimation = nullptr;
  _cameraGraph.reset();
}

void FPSCameraController::Initialize() {
  _defaultPosition = transform().localPosition();
  _camera = object().GetComponent<engine::Camera>();
  _inputController =
      transform().root().object().GetComponentInChildren<engine::InputPropertyTable>(true);
  // Start and target both take the camera's own value, so UpdateFOV holds it until the first
  // UpdateTargetFOV; left at 0, they would ease the view to 0.
  if (engine::Camera* camera = _camera.Get()) _cachedFov = _targetFov = camera->fieldOfView;
  if (engine::SceneObject* bone = cameraBone.Get()) {
    if (engine::SceneObject* parent = bone->parent())
      _animator = parent->GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get()) {
      _cameraGraph = std::make_unique<engine::PlayableGraph>(engine(), "CameraGraph");
      _cameraOutput = &_cameraGraph->AddAnimationOutput("CameraAnimator", animator);
      _cameraOutput->SetSource(_cameraAnimation);
      _cameraGraph->SetTimeMode(engine::GraphTimeMode::ScaledGameTime);
      _cameraGraph->Play();
    }
  }
  if (engine::InputPropertyTable* table = _inputController.Get())
    _mouseInputPropertyIndex = table->GetPropertyIndex(mouseInputProperty);
  initialized_ = true;
}

void FPSCameraController::UpdateCamera() {
  float pitch = 0;
  if (engine::InputPropertyTable* table = _inputController.Get();
      table && _mouseInputPropertyIndex >= 0)
    pitch = table->GetVector(_mouseInputPropertyIndex).y;
  // Replaces the whole world rotation, so it has to precede the shake and the animation, which
  // multiply onto it.
  transform().SetRotation(CharacterRotation() * engine::AngleAxis(pitch, engine::kRight));
  UpdateCameraShake();
  UpdateCameraAnimation();
  UpdateFOV();
}

void FPSCameraController::PlayCameraShake(engine::CameraShakeAsset* newShake) {
  if (!newShake) return;
  _activeShake = newShake;
  // Only the playback restarts: _cameraShake keeps its value, so a shot during an earlier shake
  // blends on from the current offset.
  _cameraShakePlayback = 0;
  engine::Random& random = engine().random();
  _cameraShakeTarget = {Pick(random, newShake->pitch), Pick(random, newShake->yaw),
                        Pick(random, newShake->roll)};
}

void FPSCameraController::UpdateCameraShake() {
  if (!_activeShake) return;
  const float dt = time().deltaTime;
  const float length = _activeShake->shakeCurve.Length();
  // Playback stops at the curve's end but the shake stays active, so the curve's last value
  // decides where the camera settles.
  _cameraShakePlayback =
      std::clamp(_cameraShakePlayback + dt * _activeShake->playRate, 0.0f, length);
  const float a = Clamp01Blend(_activeShake->smoothSpeed, dt);
  const engine::Vec3 c = _activeShake->shakeCurve.Evaluate(_cameraShakePlayback);
  _cameraShake += (c * _cameraShakeTarget - _cameraShake) * a;
  transform().SetRotation(transform().rotation() * engine::FromEuler(_cameraShake));
}

void FPSCameraController::PlayCameraAnimation(engine::CameraClipAsset* newAnimation) {
  if (!newAnimation) return;
  _cameraAnimationAsset = newAnimation;
  _animationPlayback = 0;
  // The pose reached so far becomes the start of the blend, so a move that interrupts another
  // doesn't snap the rotation.
  _cachedCameraAnimation = _activeCameraAnimation;
  _animationLength = std::max(newAnimation->translation.Length(), newAnimation->rotation.Length());
}

void FPSCameraController::UpdateCameraAnimation() {
  if (_animator.Get() && cameraBone.Get())
    transform().SetLocalRotation(transform().localRotation() *
                                 cameraBone->transform().localRotation());
  engine::CameraClipAsset* clip = _cameraAnimationAsset;
  if (!clip) return;
  const float dt = time().deltaTime;
  _animationPlayback =
      std::clamp(_animationPlayback + dt * clip->blendTime.rateScale, 0.0f, _animationLength);
  const engine::Vec3 p = clip->translation.Evaluate(_animationPlayback) * clip->scale;
  const engine::Vec3 r = clip->rotation.Evaluate(_animationPlayback) * clip->scale;
  const engine::Quat q = engine::FromEuler(r);
  // The blend runs on playback time, so rateScale shortens it too: at 0.05 of a 0.2 blend alpha is
  // 0.25, reached after 0.025 seconds at a rate of 2. A blend time near 0 skips the division and
  // gives an alpha of 1.
  const float blendIn = clip->blendTime.blendInTime;
  const float alpha =
      engine::NearlyEqual(blendIn, 0) ? 1.0f : std::clamp(_animationPlayback / blendIn, 0.0f, 1.0f);
  // The all-zero pose before the first move is rest.
  const engine::Quat from = IsZero(_cachedCameraAnimation.rotation)
                                ? engine::Identity()
                                : _cachedCameraAnimation.rotation;
  _activeCameraAnimation.position = glm::mix(_cachedCameraAnimation.position, p, alpha);
  _activeCameraAnimation.rotation = glm::normalize(glm::slerp(from, q, alpha));
  transform().SetRotation(transform().rotation() * _activeCameraAnimation.rotation);
  // Subtracting the root's position leaves p as an offset turned with the character. It is added
  // to the current position, so it relies on the reset in OnEveryFrame to keep it from piling up.
  engine::Transform& root = transform().root();
  transform().SetPosition(transform().position() + (root.TransformPoint(p) - root.position()));
}

// Plays through the graph on the animator; the camera picks it up from the bone rotation read in
// UpdateCameraAnimation. Ignored unless Initialize found an animator.
void FPSCameraController::PlayCameraAnimation(const engine::AnimationClip* newAnimation) {
  if (!_animator.Get() || !_cameraGraph || !newAnimation) return;
  _cameraAnimation = &_cameraGraph->AddClipPlayable(newAnimation);
  _cameraAnimation->SetDuration(newAnimation->length);
  _cameraOutput->SetSource(_cameraAnimation);
}

void FPSCameraController::UpdateTargetFOV(float newFov) {
  // Starting from the current view lets a change in mid-ease carry on without a jump.
  if (engine::Camera* camera = _camera.Get()) _cachedFov = camera->fieldOfView;
  _targetFov = newFov;
  _fovPlayback = 0;
}

void FPSCameraController::UpdateFOV() {
  engine::Camera* camera = _camera.Get();
  if (!camera) return;
  _fovPlayback = std::clamp(_fovPlayback + time().deltaTime * fovSpeed, 0.0f, 1.0f);
  camera->fieldOfView = engine::EaseBetween(_cachedFov, _targetFov, _fovPlayback, fovEaseMode);
}

void FPSCameraController::OnFireY() {
  if (enemies::InintManager* sounds = ScourcePool.Get()) sounds->GetExampleObjObject();
  engine::Camera* camera = _camera.Get();
  if (!camera) camera = object().GetComponent<engine::Camera>();
  physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  if (!camera || !world) return;
  RefreshScreenMid();
  const engine::Ray ray = camera->ScreenPointToRay({ScreenMidPos.x, ScreenMidPos.y});
  OnEnemy = world->Raycast(ray, kShotRange, physics::AllLayersExcept(kIgnoredLayer));
  if (!OnEnemy) return;
  engine::SceneObject* hit = OnEnemy->object.Get();
  const engine::Quat facing = engine::LookRotation(OnEnemy->normal, engine::kUp);
  if (!hit || !hit->CompareTag("Enemy")) {
    if (enemies::InintManager* impacts = BulletPool.Get())
      impacts->GetExampleObjObject(OnEnemy->point, facing);
    return;
  }
  if (enemies::InintManager* hits = BulletHit.Get())
    hits->GetExampleObjObject(OnEnemy->point, facing);
  // The component must sit on the hit object itself; a tagged object without it gets the effect
  // but takes no damage.
  auto* enemy = hit->GetComponent<enemies::EnemyControl>();
  if (!enemy) return;
  // The crosshair's markers: a hit on a living enemy, and whether it fell to it.
  const bool living = enemy->HealthValue > 0;
  // The health is tested before the damage as well as after, so a hit on an enemy already at 0
  // raises no event.
  enemy->playerHit(kShotDamage);
  if (living) game::MatchEvents::EnemyShot.Raise(enemy->HealthValue <= 0);
}

}  // namespace weapons

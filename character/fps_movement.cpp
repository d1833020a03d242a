/*
 * Runs the character's movement as a state machine fed by input messages. The handlers store the
 * move direction or set MovementState and the pose; the next per-frame step settles the state,
 * compares it with the cached one to fire hooks and pick a gait, computes a velocity for that
 * state, moves the capsule and passes smoothed values to the animator. The after-frame step then
 * corrects the state from ground contact, and the following frame sees that as a transition.
 * Start-up must have found the capsule and the settings, or the frame steps and most handlers
 * return at once.
 */
#include "character/fps_movement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/helpers.h"
#include "platform/anim/input_property_table.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/physics_world.h"

namespace character {

using engine::Vec2;
using engine::Vec3;
using State = FPSMovementState;
using Pose = FPSPoseState;

namespace {

constexpr float kMovingThreshold = 1e-5f;
// On the ground (and sliding) the capsule is pressed down at a constant speed, so that it
// keeps touching walkable ground on slopes and small steps down, whatever _velocity.y holds.
constexpr float kGroundedVerticalSpeed = -2;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The clamp keeps the factor between 0 and 1, so a smoothed value cannot step past its target in a
// long frame.
float BlendFactor(float rate, float dt) {
  return Clamp01(engine::ExpBlendFactor(rate, dt));
}

// Runs a copy: a hook may assign a new hook in its place while it runs.
void Fire(const OnActionCallback& hook) {
  if (!hook) return;
  OnActionCallback run = hook;
  run();
}

// Every callback runs, in order; the last one's answer counts.
bool Answer(const std::vector<ActionConditionDelegate>& list, bool whenEmpty) {
  bool answer = whenEmpty;
  // The size is read again on each pass, so a callback appended by a running one is still asked in
  // the same call. Empty entries are skipped, and a list holding nothing else answers whenEmpty.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    ActionConditionDelegate condition = list[i];  // a callback may append to the list
    answer = condition();
  }
  return answer;
}

}  // namespace

void FPSMovement::Register(engine::TypeRegistry& registry) {
  registry.Component<FPSMovement>("FPSMovement")
      .Field("movementSettings", &FPSMovement::movementSettings)
      .Method("OnMove", &FPSMovement::OnMove)
      .Method("OnCrouch", &FPSMovement::OnCrouch)
      .Method("OnProne", &FPSMovement::OnProne)
      .Method("OnJump", &FPSMovement::OnJump)
      .Method("OnSprint", &FPSMovement::OnSprint)
      .Method("OnSlide", &FPSMovement::OnSlide)
      .Method("SprintY", &FPSMovement::SprintY)
      .Method("AllowConsumingInput", &FPSMovement::AllowConsumingInput);
}

// ---- start-up and the frame ----

void FPSMovement::OnFirstFrame() {
  _controller = object().GetComponent<physics::CharacterCapsule>();
  _inputController = object().GetComponent<engine::InputPropertyTable>();
  _animator = object().GetComponent<engine::Animator>();
  const std::string who = "FPSMovement on " + object().name() + ": ";
  if (!_controller) LogLine(who + "no CharacterCapsule on the object; the character cannot move");
  if (!movementSettings) LogLine(who + "no movementSettings; the character cannot move");
  // Clearing the capsule pointer keeps ready() false from here on, even if settings are assigned
  // later, because the start height, centre and gaits below were not recorded.
  if (!ready()) {
    _controller = nullptr;
    return;
  }
  if (settings().accelerationCurve.empty())
    LogLine(who + "accelerationCurve has no keys; gait changes take effect at once");

  // The standing size is taken once. Crouch and UnCrouch work from it rather than from the current
  // size, so crouching twice, as going prone from a crouch does, does not shrink the capsule
  // further.
  _originalHeight = _controller->height;
  _originalCenter = _controller->center;
  MovementState = State::Idle;
  PoseState = Pose::Standing;
  _cachedMovementState = State::Idle;
  _cachedGait = settings().idle;
  _desiredGait = settings().idle;

  _moveInputPropertyIndex = -1;
  if (_inputController) {
    if (_inputController->HasProperty("MoveInput"))
      _moveInputPropertyIndex = _inputController->GetPropertyIndex("MoveInput");
    else
      LogLine(who + "the input-property table has no \"MoveInput\"; it is not written");
  }
}

void FPSMovement::OnEnabled() {
  // Hiding the object cancels scheduled calls: a lock-out whose end was cancelled would
  // otherwise ignore movement input for good.
  if (!_consumeMoveInput && !IsScheduled("AllowConsumingInput")) _consumeMoveInput = true;
}

void FPSMovement::OnEveryFrame() {
  if (!ready()) return;
  const float dt = time().deltaTime;

  // The state is settled before the comparison, so a provisional state set by a handler or by
  // landing is first turned into the one that really applies and fires no hooks of its own.
  UpdateMovementState();
  if (MovementState != _cachedMovementState) OnMovementStateChanged();

  // Judged by input, not by speed: onStopMoving fires while the body may still be slowing down,
  // and also when a prone change zeroes the input.
  const bool moving = IsMoving();
  if (moving != _wasMoving) Fire(moving ? onStartMoving : onStopMoving);
  _wasMoving = moving;

  switch (MovementState) {
    case State::Sliding:
      UpdateSliding(dt);
      break;
    case State::InAir:
      UpdateInAir(dt);
      break;
    default:
      UpdateGrounded(dt);
      break;
  }
  UpdateMovement(dt);
  UpdateAnimatorParams(dt);
  // Stored last, so whatever a handler or the after-frame step sets from now on shows up as a
  // difference in the next frame. Of several changes in between, just the final one is noticed.
  _cachedMovementState = MovementState;
}

void FPSMovement::OnAfterFrame() {
  if (!ready()) return;
  // Leaving the ground by walking off an edge also ends up here, so onJump fires for a fall as
  // well as for a jump. Landing gives Idle even with a direction held; the next frame makes that
  // Walking before onLanded fires, and a sprint needs a new message to resume.
  if (MovementState != State::InAir && !_controller->isGrounded()) MovementState = State::InAir;
  if (MovementState == State::InAir && _controller->isGrounded()) MovementState = State::Idle;
}

void FPSMovement::UpdateMovementState() {
  switch (MovementState) {
    case State::Sliding:
      // A slide holds its state until its progress reaches 1, whatever the move input does
      // meanwhile.
      if (!engine::NearlyEqual(_slideProgress, 1)) return;
      break;
    case State::InAir:
      return;
    case State::Sprinting:
      // Sprinting lasts while the input points straight ahead. An input of (0, 1) keeps it, (0.7,
      // 0.7) drops to Walking and (0, 0) to Idle.
      if (_inputDirection.y > 0 && engine::NearlyEqual(_inputDirection.x, 0)) return;
      break;
    default:
      break;
  }
  MovementState = IsMoving() ? State::Walking : State::Idle;
}

void FPSMovement::OnMovementStateChanged() {
  // Both states are copied first, so a hook that changes MovementState does not alter which
  // branches run. Hooks for the state being left fire before those for the one being entered.
  const State previous = _cachedMovementState;
  const State next = MovementState;

  if (previous == State::InAir) Fire(onLanded);
  if (previous == State::Sprinting) Fire(onSprintEnded);
  // Standing up has to come before the switch, which reads the pose to choose a gait: with
  // headroom the character walks on at the walking gait, under a low ceiling it stays crouched and
  // gets the crouching one.
  if (previous == State::Sliding) {
    Fire(onSlideEnded);
    // Only the slide's own crouch is undone: a character that went prone while sliding
    // stays prone.
    if (PoseState == Pose::Crouching && CanUnCrouch()) UnCrouch();
  }

  switch (next) {
    case State::Idle:
      _desiredGait = settings().idle;
      break;
    case State::Walking:
      if (PoseState == Pose::Prone) {
        _cachedGait = _desiredGait;
        _gaitProgress = 0;
        _desiredGait = settings().prone;
      } else if (PoseState == Pose::Crouching) {
        _desiredGait = settings().crouching;
      } else if (previous == State::Idle) {
        // The old gait must be saved before it is replaced, as it is the starting point of the
        // speed blend; zero progress starts the curve from its beginning.
        _cachedGait = _desiredGait;
        _gaitProgress = 0;
        _desiredGait = settings().walking;
      } else {
        // Coming from a sprint, a slide or the air, the blend is not restarted: the saved gait and
        // the curve's progress carry on as they were.
        _desiredGait = settings().walking;
      }
      break;
    case State::Sprinting:
      _cachedGait = _desiredGait;
      _gaitProgress = 0;
      Fire(onSprintStarted);
      _desiredGait = settings().sprinting;
      break;
    case State::InAir:
      Fire(onJump);
      break;
    case State::Sliding:
      // _desiredGait is a copy, so this leaves the settings untouched. UpdateSliding does not use
      // the value; during the slide it sets how fast the animator's values follow.
      _desiredGait.velocitySmoothing = settings().slideDirectionSmoothing;
      // The direction is frozen at the start, so move input does not steer a slide.
      _slideVector = _velocity;
      _slideProgress = 0;
      Fire(onSlideStarted);
      Crouch();
      break;
  }
}

// ---- velocity ----

void FPSMovement::UpdateGrounded(float dt) {
  // Normalizing stops diagonals from being faster: (1, 1) becomes about (0.71, 0.71). A
  // half-pushed stick gives full speed too.
  const Vec2 n = engine::SafeNormalize(_inputDirection);
  const Vec3 right = transform().right();
  const Vec3 forward = transform().forward();
  const engine::FloatCurve& curve = settings().accelerationCurve;
  // Progress stops at the curve's last key, so the curve's own length sets how long a gait change
  // takes.
  _gaitProgress = std::min(_gaitProgress + dt, curve.LastKeyTime());
  const Vec3 direction = right * n.x + forward * n.y;

  const float a = curve.empty() ? 1.0f : Clamp01(curve.Evaluate(_gaitProgress));
  const float from = _cachedGait.velocity;
  const float to = _desiredGait.velocity;
  const float blended = from + (to - from) * a;
  const float speed = from + (to - from) * Clamp01(blended);

  const float alpha = BlendFactor(_desiredGait.velocitySmoothing, dt);
  // Closes a share of the remaining gap each frame: with alpha 0.25 and a target of 4, a speed of
  // 0 becomes 1, then 1.75, then about 2.31. With an upright character this also fades out the
  // fall speed left in _velocity.y after a landing.
  _velocity += (direction * speed - _velocity) * alpha;
  MoveVector = Vec3(_velocity.x, kGroundedVerticalSpeed, _velocity.z);
}

void FPSMovement::UpdateInAir(float dt) {
  const Vec2 n = engine::SafeNormalize(_inputDirection);
  // Gravity builds up to a limit: at gravity 10, a limit of 20 and a dt of 0.1, -19.5 becomes -20,
  // not -20.5.
  _velocity.y = std::max(_velocity.y - settings().gravity * dt, -settings().maxFallVelocity);

  const Vec3 right = transform().right();
  const Vec3 forward = transform().forward();
  // Entering the air leaves _desiredGait alone, so the gait held at take-off decides how far input
  // can steer. airFriction scales that target speed, and airVelocity below serves as the blend
  // rate, not as a speed.
  const float reach = _desiredGait.velocity * settings().airFriction;
  const float targetX = reach * (right.x * n.x + forward.x * n.y);
  const float targetZ = reach * (right.z * n.x + forward.z * n.y);
  const float alpha = BlendFactor(settings().airVelocity, dt);
  _velocity.x += (targetX - _velocity.x) * alpha;
  _velocity.z += (targetZ - _velocity.z) * alpha;
  MoveVector = _velocity;
}

void FPSMovement::UpdateSliding(float dt) {
  const float speed = settings().slideCurve.Evaluate(_slideProgress) * settings().slideSpeed;
  _velocity = engine::SafeNormalize(_slideVector) * speed;
  MoveVector = Vec3(_velocity.x, kGroundedVerticalSpeed, _velocity.z);
  // Progress grows by dt up to 1, so a slide lasts about one second and slideCurve is read from 0
  // to 1.
  _slideProgress = std::clamp(_slideProgress + dt, 0.0f, 1.0f);
}

void FPSMovement::UpdateMovement(float dt) {
  const unsigned flags = _controller->Move(MoveVector * dt);
  // A head that meets a ceiling stops rising instead of clinging to it until gravity has
  // used up the take-off speed.
  if (MovementState == State::InAir && (flags & physics::kCollidedAbove) && _velocity.y > 0)
    _velocity.y = 0;
}

void FPSMovement::UpdateAnimatorParams(float dt) {
  // In the air the target is zero, so the walking values ease out even while a direction is held.
  const Vec2 target = MovementState == State::InAir ? Vec2(0) : _inputDirection;
  const float alpha = BlendFactor(_desiredGait.velocitySmoothing, dt);
  AnimatorVelocity += (target - AnimatorVelocity) * alpha;

  if (_animator) {
    _animator->SetFloat(kMoveXId, AnimatorVelocity.x);
    _animator->SetFloat(kMoveYId, AnimatorVelocity.y);
    _animator->SetFloat(kVelocityId, glm::length(AnimatorVelocity));
    _animator->SetBool(kInAirId, IsInAir());
    _animator->SetBool(kMovingId, IsMoving());
    // The animator's own parameter holds the smoothed value between frames, so writing it
    // elsewhere would shift this blend.
    const float sprinting = _animator->GetFloat(kSprintingId);
    const float sprintTarget = MovementState == State::Sprinting ? 1.0f : 0.0f;
    _animator->SetFloat(kSprintingId, sprinting + (sprintTarget - sprinting) * alpha);
  }
  if (_inputController && _moveInputPropertyIndex >= 0)
    _inputController->SetValue(_moveInputPropertyIndex,
                               engine::Vec4(AnimatorVelocity.x, AnimatorVelocity.y, 0, 0));
}

// ---- capsule and pose ----

void FPSMovement::SetAnimatorBool(int id, bool value) {
  if (_animator) _animator->SetBool(id, value);
}

void FPSMovement::Crouch() {
  // Never shorter than a sphere of the capsule's radius, never taller than standing.
  const float low = std::min(2 * _controller->radius, _originalHeight);
  // With height 1.8, radius 0.3 and ratio 0.5, low is 0.6 and crouched is 0.9, so the centre drops
  // by 0.45. Capping low at the standing height keeps the clamp's bounds in order, which
  // std::clamp requires.
  const float crouched = std::clamp(_originalHeight * settings().crouchRatio, low, _originalHeight);
  _controller->height = crouched;
  // The bottom stays where it is: the centre drops by half the height lost.
  _controller->center = Vec3(
      _originalCenter.x, _originalCenter.y - (_originalHeight - crouched) / 2, _originalCenter.z);
  PoseState = Pose::Crouching;
  SetAnimatorBool(kCrouchingId, true);
  Fire(onCrouch);
}

// Does not look for a ceiling itself; callers must ask CanUnCrouch first.
void FPSMovement::UnCrouch() {
  _controller->height = _originalHeight;
  _controller->center = _originalCenter;
  PoseState = Pose::Standing;
  SetAnimatorBool(kCrouchingId, false);
  Fire(onUncrouch);
}

void FPSMovement::OnProneEnabled() {
  // Has to run first, since it sets the pose to Crouching and the animator flag that the next
  // lines override. It also means onCrouch fires before onProneStarted.
  Crouch();  // the prone capsule is the crouched one
  PoseState = Pose::Prone;
  SetAnimatorBool(kCrouchingId, false);
  SetAnimatorBool(kProningId, true);
  Fire(onProneStarted);
  _desiredGait = settings().prone;
  LockMovementInput();
}

void FPSMovement::OnProneDisabled() {
  // Under a low ceiling nothing changes: the character stays prone and input is not locked.
  if (!CanUnCrouch()) return;
  UnCrouch();
  PoseState = Pose::Standing;
  SetAnimatorBool(kProningId, false);
  Fire(onProneEnded);
  _desiredGait = settings().idle;
  LockMovementInput();
}

void FPSMovement::LockMovementInput() {
  _consumeMoveInput = false;
  _inputDirection = Vec2(0);
  // Drops a pending unlock, which would otherwise end the new lock-out early. The name must match
  // the one given in Register. Messages arriving meanwhile are discarded, not queued.
  CancelScheduled("AllowConsumingInput");
  Schedule("AllowConsumingInput", settings().proneTransitionDuration);
}

void FPSMovement::AllowConsumingInput() {
  _consumeMoveInput = true;
}

// ---- queries ----

bool FPSMovement::IsInAir() const {
  // Asks the capsule rather than MovementState, and the two can differ: right after OnJump the
  // state is InAir while the capsule still touches the ground.
  return _controller && !_controller->isGrounded();
}

bool FPSMovement::IsMoving() const {
  return glm::length(_inputDirection) > kMovingThreshold;
}

float FPSMovement::GetSpeed() const {
  return std::sqrt(_velocity.x * _velocity.x + _velocity.z * _velocity.z);
}

bool FPSMovement::CanSlide() const {
  // The conditions run last, so they are not called unless the character is sprinting and
  // standing.
  return MovementState == State::Sprinting && PoseState == Pose::Standing &&
         Answer(_slideActionCondition, true);
}

bool FPSMovement::CanSprint() const {
  return PoseState == Pose::Standing && Answer(_sprintActionCondition, false);
}

bool FPSMovement::CanProne() const {
  return Answer(_proneActionCondition, true);
}

bool FPSMovement::CanUnCrouch() const {
  if (!ready()) return true;
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  if (!world) return true;
  const float r = _controller->radius;
  // Centre of the standing capsule's upper end sphere.
  const Vec3 local = _originalCenter + engine::kUp * ((_originalHeight - 2 * r) / 2);
  // The sphere comes from the recorded standing size, not the shrunken capsule. With height 1.8,
  // radius 0.3 and a centre at 0.9, it sits at 1.5 and covers 1.2 to 1.8 above the feet, before
  // the object's transform is applied.
  const Vec3 centre = transform().TransformPoint(local);
  return !world->CheckSphere(centre, r, settings().groundMask.bits, &object());
}

// ---- input messages ----

void FPSMovement::OnMove(const input::InputValue& value) {
  if (!_consumeMoveInput) return;
  _inputDirection = value.AsVector2();
}

void FPSMovement::OnCrouch() {
  if (!ready() || !_consumeMoveInput) return;
  if (MovementState != State::Idle && MovementState != State::Walking) return;
  switch (PoseState) {
    case Pose::Standing:
      Crouch();
      // Set here because crouching while walking leaves MovementState unchanged, so
      // OnMovementStateChanged would not run to pick the gait.
      _desiredGait = settings().crouching;
      break;
    case Pose::Crouching:
      if (!CanUnCrouch()) return;
      UnCrouch();
      _desiredGait = settings().walking;
      break;
    case Pose::Prone:
      // A crouch press while prone stands the character up rather than bringing it to a crouch.
      OnProneDisabled();
      break;
  }
}

void FPSMovement::OnProne() {
  if (!ready() || !_consumeMoveInput) return;
  if (MovementState == State::Sprinting || MovementState == State::InAir) return;
  // The gate covers getting up through this message as well; OnCrouch and OnJump leave prone
  // without asking it.
  if (!CanProne()) return;
  if (PoseState != Pose::Prone)
    OnProneEnabled();
  else
    OnProneDisabled();
}

void FPSMovement::OnJump() {
  LogLine("Jump");
  if (!ready() || !_consumeMoveInput) return;
  if (MovementState == State::InAir) return;
  if (PoseState == Pose::Standing) {
    MovementState = State::InAir;
    // Despite its name, jumpHeight is used as the upward take-off speed: 6 under a gravity of 12
    // rises about 1.5. A crouched character does not jump.
    _velocity.y = settings().jumpHeight;
  } else if (PoseState == Pose::Prone) {
    OnProneDisabled();  // getting up instead of jumping
  }
}

void FPSMovement::OnSprint(const input::InputValue& value) {
  if (!ready() || !_consumeMoveInput) return;
  if (MovementState == State::InAir || MovementState == State::Sliding) return;
  // A release or a refused press gives Walking even at rest; UpdateMovementState turns that into
  // Idle before it is compared. A press without forward input is dropped the same way.
  MovementState = value.isPressed() && CanSprint() ? State::Sprinting : State::Walking;
}

void FPSMovement::OnSlide() {
  if (!ready() || !_consumeMoveInput) return;
  if (!CanSlide()) return;
  // Must be reset before the next frame: a finished slide leaves the progress at 1, and
  // UpdateMovementState would end the new slide before it began.
  _slideProgress = 0;
  MovementState = State::Sliding;
}

void FPSMovement::SprintY(bool isPressed) {
  MovementState = isPressed ? State::Sprinting : State::Walking;
}

}  // namespace character

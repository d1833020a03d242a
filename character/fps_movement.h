#pragma once
// The player's movement and pose state machine. FPSMovement moves the character capsule
// from the movement input messages (Move, Crouch, Prone, Jump, Sprint, Slide), keeps the
// movement state (idle, walking, sprinting, in the air, sliding) and the pose (standing,
// crouching, prone), blends between gait speeds, applies gravity and air control, runs a
// timed slide, shrinks the capsule for crouch and prone and refuses to stand up under a
// low ceiling. It feeds the character's animator and the "MoveInput" input property and
// reports every transition through single-callback hooks; whoever drives the character's
// actions (the character controller) gates sprint, slide and prone through the condition
// lists. It knows nothing about weapons.
//
// Frame: the input handlers act when their message arrives (input events, before the
// physics steps); the per-frame step runs in the every-frame phase; the after-frame hook
// turns a capsule that lost the ground into the air state and a landed one back to Idle.
//
// Requires on the same object: physics::CharacterCapsule. Optional there: engine::Animator
// and engine::InputPropertyTable (their values are skipped when absent).

#include <functional>
#include <vector>

#include "character/fps_movement_settings.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/input/player_input.h"

namespace engine {
class Animator;
class InputPropertyTable;
}  // namespace engine

namespace physics {
class CharacterCapsule;
}

namespace character {

using OnActionCallback = std::function<void()>;
using ActionConditionDelegate = std::function<bool()>;

class FPSMovement final : public engine::Component {
 public:
  FPSMovementSettings* movementSettings = nullptr;

  // Hooks: each may be empty (then skipped); assigning replaces the earlier one.
  OnActionCallback onStartMoving;
  OnActionCallback onStopMoving;
  OnActionCallback onSprintStarted;
  OnActionCallback onSprintEnded;
  OnActionCallback onCrouch;
  OnActionCallback onUncrouch;
  OnActionCallback onProneStarted;
  OnActionCallback onProneEnded;
  OnActionCallback onJump;
  OnActionCallback onLanded;
  OnActionCallback onSlideStarted;
  OnActionCallback onSlideEnded;

  // Gates: callbacks are appended; every one runs and the last one's answer counts. An
  // empty list allows a slide or a prone change and refuses a sprint.
  std::vector<ActionConditionDelegate> _slideActionCondition;
  std::vector<ActionConditionDelegate> _proneActionCondition;
  std::vector<ActionConditionDelegate> _sprintActionCondition;

  FPSMovementState MovementState = FPSMovementState::Idle;
  FPSPoseState PoseState = FPSPoseState::Standing;
  engine::Vec2 AnimatorVelocity{0};  // smoothed move input for the animation values
  engine::Vec3 MoveVector{0};        // velocity handed to the capsule this frame

  // ---- input messages (registered methods, delivered by the player-input component) ----
  void OnMove(const input::InputValue& value);
  void OnCrouch();
  void OnProne();
  void OnJump();
  void OnSprint(const input::InputValue& value);
  void OnSlide();

  // Sprinting when pressed, else Walking, without any guard: the target of an on-screen
  // sprint control's event.
  void SprintY(bool isPressed);
  // Ends the movement lock-out of a prone change; scheduled by name.
  void AllowConsumingInput();

  bool IsInAir() const;
  bool IsMoving() const;
  float GetSpeed() const;  // horizontal
  bool CanSlide() const;
  bool CanSprint() const;
  bool CanProne() const;
  // True when the standing capsule's upper end sphere overlaps nothing on a ground layer.
  bool CanUnCrouch() const;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
  void OnAfterFrame() override;

 private:
  // Animator parameters, hashed once for the class.
  static constexpr int kInAirId = engine::AnimatorId("InAir");
  static constexpr int kMoveXId = engine::AnimatorId("MoveX");
  static constexpr int kMoveYId = engine::AnimatorId("MoveY");
  static constexpr int kVelocityId = engine::AnimatorId("Velocity");
  static constexpr int kMovingId = engine::AnimatorId("Moving");
  static constexpr int kCrouchingId = engine::AnimatorId("Crouching");
  static constexpr int kSprintingId = engine::AnimatorId("Sprinting");
  static constexpr int kProningId = engine::AnimatorId("Proning");

  // Start-up found the capsule and the settings: the machine runs.
  bool ready() const { return _controller != nullptr && movementSettings != nullptr; }
  const FPSMovementSettings& settings() const { return *movementSettings; }

  void UpdateMovementState();
  void OnMovementStateChanged();
  void UpdateGrounded(float dt);
  void UpdateInAir(float dt);
  void UpdateSliding(float dt);
  void UpdateMovement(float dt);
  void UpdateAnimatorParams(float dt);

  void Crouch();
  void UnCrouch();
  void OnProneEnabled();
  void OnProneDisabled();
  // Zeroes the move input and ignores movement messages for proneTransitionDuration.
  void LockMovementInput();
  void SetAnimatorBool(int id, bool value);

  physics::CharacterCapsule* _controller = nullptr;
  engine::Vec2 _inputDirection{0};  // x right, y forward
  FPSMovementState _cachedMovementState = FPSMovementState::Idle;
  engine::Vec3 _velocity{0};
  float _originalHeight = 0;
  engine::Vec3 _originalCenter{0};
  GaitSettings _desiredGait;
  GaitSettings _cachedGait;
  float _slideProgress = 0;
  engine::Vec3 _slideVector{0};
  bool _wasMoving = false;
  engine::InputPropertyTable* _inputController = nullptr;
  engine::Animator* _animator = nullptr;
  bool _consumeMoveInput = true;
  float _gaitProgress = 0;
  int _moveInputPropertyIndex = -1;  // "MoveInput", looked up once at start-up
};

}  // namespace character

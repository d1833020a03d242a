#pragma once
// Input capture for testing a control layout: keeps the last value of five actions,
// taken through the player-input component's per-action callbacks, and writes its
// target's world position to the log every frame ("(x.xx, y.yy, z.zz)"). It moves
// nothing. Which actions feed it is scene data: the action names below (an empty name
// leaves that callback unwired) on `playerInput` (default: the one on this object).
//
// Requires `target`; without one it logs nothing.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/player_input.h"

namespace controls {

class PlayerMove final : public engine::Component {
 public:
  engine::Vec2 moveInput{0};
  bool isRunning = false;
  bool isCrouch = false;
  bool isAiming = false;
  bool isJumping = false;
  engine::Ref<engine::SceneObject> target;  // whose position is logged

  engine::Ref<input::PlayerInput> playerInput;
  std::string moveAction = "Move";
  std::string runAction = "Sprint";
  std::string crouchAction = "Crouch";
  std::string aimAction = "Aim";
  std::string jumpAction = "Jump";

  void GetMoveInput(const input::ActionContext& context);
  void GetRunInput(const input::ActionContext& context);
  void GetCrouchInput(const input::ActionContext& context);
  void GetAimInput(const input::ActionContext& context);
  void GetJumpInput(const input::ActionContext& context);

  // The log form of a position.
  static std::string PositionText(engine::Vec3 position);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnEveryFrame() override;

 private:
  struct Subscription {
    std::string action;
    engine::EventHandle handle;
  };
  void Subscribe(const std::string& action,
                 void (PlayerMove::*callback)(const input::ActionContext&));

  engine::Ref<input::PlayerInput> subscribedTo_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace controls

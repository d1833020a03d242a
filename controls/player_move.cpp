/*
 * Copies the latest input of five actions into public fields and logs the target's position each
 * frame. Enabling picks a player input and adds one callback per named action; disabling removes
 * them by the stored handles. The fields are written only by the callbacks, so they keep their
 * last values while the component is disabled.
 */
#include "controls/player_move.h"

#include <cstdio>

#include "platform/core/codec.h"

namespace controls {

void PlayerMove::GetMoveInput(const input::ActionContext& context) {
  moveInput = context.ReadVector2();
}
void PlayerMove::GetRunInput(const input::ActionContext& context) {
  isRunning = context.ReadButton();
}
void PlayerMove::GetCrouchInput(const input::ActionContext& context) {
  isCrouch = context.ReadButton();
}
void PlayerMove::GetAimInput(const input::ActionContext& context) {
  isAiming = context.ReadButton();
}
void PlayerMove::GetJumpInput(const input::ActionContext& context) {
  isJumping = context.ReadButton();
}

std::string PlayerMove::PositionText(engine::Vec3 p) {
  char text[96];
  // snprintf cuts text that does not fit and still ends it with a zero, so very large coordinates
  // cannot overrun the buffer. (1, 2.5, -3) gives "(1.00, 2.50, -3.00)".
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z));
  return text;
}

void PlayerMove::OnEnabled() {
  input::PlayerInput* player = playerInput.Get();
  if (!player) player = object().GetComponent<input::PlayerInput>();
  if (!player) return;
  // Set before the Subscribe calls, which use it without a check. OnDisabled also goes by it, so
  // changing playerInput in the meantime does not misdirect the removal.
  subscribedTo_ = player;
  Subscribe(moveAction, &PlayerMove::GetMoveInput);
  Subscribe(runAction, &PlayerMove::GetRunInput);
  Subscribe(crouchAction, &PlayerMove::GetCrouchInput);
  Subscribe(aimAction, &PlayerMove::GetAimInput);
  Subscribe(jumpAction, &PlayerMove::GetJumpInput);
}

void PlayerMove::Subscribe(const std::string& action,
                           void (PlayerMove::*callback)(const input::ActionContext&)) {
  if (action.empty()) return;
  input::InputAction* a = subscribedTo_->FindAction(action);
  if (!a) {
    LogLine("PlayerMove: no action " + action);
    return;
  }
  // The callback holds a reference that is looked up on each call instead of a bare this, and does
  // nothing once the lookup yields null.
  const engine::Ref<PlayerMove> self(this);
  subscriptions_.push_back(
      {action, a->callbacks.Add([self, callback](const input::ActionContext& c) {
         if (PlayerMove* p = self.Get()) (p->*callback)(c);
       })});
}

void PlayerMove::OnDisabled() {
  // Actions are found again by name, and a player or action that is gone is skipped. The list is
  // cleared either way, so the next enable starts empty.
  if (input::PlayerInput* player = subscribedTo_.Get())
    for (Subscription& s : subscriptions_)
      if (input::InputAction* a = player->FindAction(s.action)) a->callbacks.Remove(s.handle);
  subscriptions_.clear();
  subscribedTo_ = nullptr;
}

void PlayerMove::OnEveryFrame() {
  if (const engine::SceneObject* t = target.Get()) LogLine(PositionText(t->transform().position()));
}

void PlayerMove::Register(engine::TypeRegistry& registry) {
  registry.Component<PlayerMove>("PlayerMove")
      .Field("target", &PlayerMove::target)
      .Field("playerInput", &PlayerMove::playerInput)
      .Field("moveAction", &PlayerMove::moveAction)
      .Field("runAction", &PlayerMove::runAction)
      .Field("crouchAction", &PlayerMove::crouchAction)
      .Field("aimAction", &PlayerMove::aimAction)
      .Field("jumpAction", &PlayerMove::jumpAction);
}

}  // namespace controls

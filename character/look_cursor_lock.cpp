/*
 * Keeps one flag for the cursor lock and passes each change to the user-interface system. Enabling
 * locks and disabling unlocks; in between, the per-frame check reads keys, clicks and the clock to
 * switch it.
 */
#include "character/look_cursor_lock.h"

#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"

namespace character {

void LookCursorLock::Register(engine::TypeRegistry& registry) {
  registry.Component<LookCursorLock>("LookCursorLock");
}

void LookCursorLock::SetLocked(bool locked) {
  // Set even when there is no user-interface system, so the per-frame check still knows which way
  // to switch.
  locked_ = locked;
  if (ui::UiSystem* ui = ui::UiSystem::Of(engine())) {
    ui->SetCursorLockState(locked ? ui::CursorLockMode::Locked : ui::CursorLockMode::None);
    ui->SetCursorVisible(!locked);
  }
}

void LookCursorLock::OnEnabled() {
  SetLocked(true);
}

void LookCursorLock::OnDisabled() {
  SetLocked(false);
}

void LookCursorLock::OnEveryFrame() {
  const input::InputSystem* in = input::InputSystem::Of(engine());
  const ui::UiSystem* ui = ui::UiSystem::Of(engine());
  if (!in) return;
  // This frame's clock ran at time scale 0: a panel holds the game.
  const bool paused = time().deltaTime == 0 && time().unscaledDeltaTime > 0;
  // One branch runs per frame, so a click in the frame that unlocks does not lock again.
  if (locked_) {
    if (paused || in->GetKeyDown(input::Key::Escape)) SetLocked(false);
  } else if (!paused && in->GetMouseButtonDown(input::MouseButton::Left) &&
             !(ui && ui->IsPointerOverUi(in->mousePosition()))) {
    SetLocked(true);
  }
}

}  // namespace character

#pragma once
// Mouse look in a window: the cursor is locked (hidden, only its motion counts) while the
// level plays. Esc lets it go, and so does a paused frame (the pause, win and game-over
// panels need the pointer); a left click on the game view, not on a control, takes it
// again. Where there is no window the lock has no effect.

#include "platform/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace character {

class LookCursorLock final : public engine::Component {
 public:
  bool locked() const { return locked_; }
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnEveryFrame() override;

 private:
  void SetLocked(bool locked);
  bool locked_ = false;
};

}  // namespace character

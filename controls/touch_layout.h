#pragma once
// Shows a level's on-screen controls when the player plays with fingers: on a touch
// screen from the start, on desktop from the first touch or with --touch-ui
// (input::InputSystem::touchControlsWanted). Until then they stay hidden, so the mouse
// and keyboard play over a clear screen. The component sits on an object that stays
// shown (the match canvas) and shows `controls` below it.

#include "platform/core/engine.h"

namespace controls {

class TouchLayout final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> controls;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnEveryFrame() override;

 private:
  void Apply();
};

}  // namespace controls

#pragma once
// Opens the sprint, slide and prone gates of the FPSMovement on the same object, as the
// character controller does while no action is running. For scenes that carry the
// movement without the controller (the movement test scene): without any sprint
// condition the movement never sprints, and so never slides.

#include "platform/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace character {

class FreeMovementGates final : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
};

}  // namespace character

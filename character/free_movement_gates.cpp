/*
 * Adds an always-true condition to the slide, prone and sprint lists of the FPSMovement on its
 * object, once, at creation; with no movement there it only logs.
 */
#include "character/free_movement_gates.h"

#include "character/fps_movement.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

namespace character {

void FreeMovementGates::Register(engine::TypeRegistry& registry) {
  registry.Component<FreeMovementGates>("FreeMovementGates");
}

void FreeMovementGates::OnCreated() {
  FPSMovement* movement = object().GetComponent<FPSMovement>();
  if (!movement) {
    LogLine("FreeMovementGates on " + object().name() + ": no FPSMovement on the object");
    return;
  }
  // Captures nothing, so the copies in the lists do not depend on this component.
  const auto open = [] { return true; };
  movement->_slideActionCondition.push_back(open);
  movement->_proneActionCondition.push_back(open);
  movement->_sprintActionCondition.push_back(open);
}

}  // namespace character

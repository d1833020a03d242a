#pragma once
// The touch controls: on-screen sticks, the fire stick, touch buttons, the layout's
// visibility and the input-capture component.

#include "platform/core/type_registry.h"

namespace controls {

// Registers the module's types (and the user-interface types they build on); idempotent.
void RegisterControlTypes(engine::TypeRegistry& registry);

}  // namespace controls

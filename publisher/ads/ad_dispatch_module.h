#pragma once
// The advertising registry at work and the trigger components: ShowADManager,
// TouchDetection, ClickAD, OV_ClickAD, ShowADOnPlay, ShowADOnAnyWhere, ShowADOnFinish.
// They report to the test information panel of the publisher interface, so they are a
// library of their own above both publisher_ads and publisher_ui.

#include "platform/core/type_registry.h"

namespace publisher {

void RegisterAdDispatchTypes(engine::TypeRegistry& registry);

}  // namespace publisher

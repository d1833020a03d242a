#pragma once
// The advertising subsystem's types: the registry asset and its records, the ad and reward
// managers, and the reward probe.

#include "platform/core/type_registry.h"

namespace publisher {

void RegisterAdsTypes(engine::TypeRegistry& registry);

}  // namespace publisher

#pragma once
// The weapons subsystem's types: the held-item base and what derives from it.

namespace engine {
class TypeRegistry;
}

namespace weapons {
// Idempotent; registers the character and animation types the items build on too.
void RegisterWeaponTypes(engine::TypeRegistry& registry);
}  // namespace weapons

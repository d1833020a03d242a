#pragma once
// The weapons subsystem's types that content can name.

namespace engine {
class TypeRegistry;
}

namespace weapons {

// Idempotent; registers the animation types it builds on too (the enemy types are the
// enemies module's).
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace weapons

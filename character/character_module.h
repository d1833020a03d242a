#pragma once
// The first-person character's types: the character controller and the movement state
// machine, with their settings.

namespace engine {
class TypeRegistry;
}

namespace character {
// Idempotent; registers the animation and physics types the character builds on too.
void RegisterCharacterTypes(engine::TypeRegistry& registry);
}  // namespace character

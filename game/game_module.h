#pragma once
// The game-flow types: the game-data record, the start menu and the match manager.

namespace engine {
class TypeRegistry;
}

namespace game {
void RegisterGameTypes(engine::TypeRegistry& registry);
}

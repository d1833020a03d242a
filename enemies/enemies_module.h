#pragma once
// The enemy and pooled-object types: pools, the spawner, enemies, effects.

namespace engine {
class TypeRegistry;
}

namespace enemies {
void RegisterEnemyTypes(engine::TypeRegistry& registry);
}

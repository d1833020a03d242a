#include "game/game_module.h"

#include "game/game_data.h"

namespace game {

void RegisterTypes(engine::TypeRegistry& registry) {
  FPSGameData::Register(registry);
}

}  // namespace game

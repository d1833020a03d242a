/*
 * Registers the game-flow types, with the FirstRegistration check on "game" making a repeated call
 * return before it registers anything twice.
 */
#include "game/game_module.h"

#include "game/game_data.h"
#include "game/match_hud.h"
#include "game/match_manager.h"
#include "game/start_menu.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("game")) return;
  FPSGameData::Register(registry);
  StartMenu::Register(registry);
  FPSGameManager::Register(registry);
  MatchHud::Register(registry);
}

}  // namespace game

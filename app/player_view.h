#pragma once
// What a player can tell from the screen, as the bot and the match report read it: the
// panels that show, whether an object hit by a ray belongs to something tagged (an enemy
// is tagged at its root, a ray hits one of its parts), and the game record behind the
// heads-up numbers.

#include <string_view>

#include "platform/core/engine.h"

namespace game {
class FPSGameData;
}

namespace app {

// The object or one of its parents carries the tag.
bool TaggedUp(const engine::SceneObject* object, std::string_view tag);

// The object at `path` exists and is shown.
bool Shown(engine::Engine& engine, std::string_view path);

// The shared game record, or null without content.
game::FPSGameData* GameRecord(engine::Engine& engine);

}  // namespace app

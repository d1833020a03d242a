/*
 * Answers questions about the scene and the game record; a missing object or library gives false
 * or null instead of an error.
 */
#include "app/player_view.h"

#include "game/game_data.h"
#include "platform/content/content_library.h"

namespace app {

bool TaggedUp(const engine::SceneObject* o, std::string_view tag) {
  // Starts at the object itself and ends past the root, which has no parent.
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    if (o->tag() == tag) return true;
  return false;
}

bool Shown(engine::Engine& e, std::string_view path) {
  const engine::SceneObject* o = e.FindByPath(path);
  return o && o->activeInHierarchy();
}

game::FPSGameData* GameRecord(engine::Engine& e) {
  auto* library = engine::ContentLibrary::Of(e);
  return library ? library->GetAsset<game::FPSGameData>("FPSGameData") : nullptr;
}

}  // namespace app

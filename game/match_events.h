#pragma once
// Events of a match that the heads-up display shows and that no single component owns:
// raised by whoever causes them (an enemy's strike, a shot, the revive), heard by the
// display and the spawner. They belong to the running engine, so a test's next engine
// starts with no handlers.

#include "platform/core/math.h"
#include "platform/core/single_instance.h"

namespace game {

struct MatchEvents {
  // An enemy's strike reached the player: where the striker stood, and the damage taken.
  static inline const engine::EngineEvent<engine::Vec3, int32_t> PlayerStruck;
  // A shot from the screen centre hit a living enemy; true when the hit felled it.
  static inline const engine::EngineEvent<bool> EnemyShot;
  // A rewarded video revived the player, whose health is full again.
  static inline const engine::EngineEvent<> PlayerRevived;
};

}  // namespace game

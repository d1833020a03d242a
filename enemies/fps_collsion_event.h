#pragma once
// The player-side relay on the player's character: a weapon pick-up (a trigger volume
// tagged "Weapon") that the player walks into asks for a rewarded video, and the reward
// switches the player to the picked weapon ("Weapon1" to item 1, "Weapon2" to 2, "Weapon3"
// to 3). Every entry asks anew, and a newer request replaces a pending one, so only the
// last entry before the host's answer pays. The pick-up stays where it is. EnemyHit takes
// health off the shared record, never below 0.
//
// The reward may arrive after the pick-up or the player is gone: it then does nothing.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class TypeRegistry;
}

namespace game {
class FPSGameData;
}

namespace character {
class FPSController;
}

namespace enemies {

class FPSCollsionEvent final : public engine::Component {
 public:
  game::FPSGameData* GameData = nullptr;
  // Empty in content: the controller on the same object, found on the first frame.
  engine::Ref<character::FPSController> fpsController;

  // Health <- max(Health - HitValue, 0).
  void EnemyHit(int HitValue);

  // The reward of a pick-up: logs the pick-up's name and switches weapon by it. Public so
  // that tests can run it without a host.
  void OnPickUpRewarded(const engine::Ref<engine::SceneObject>& pickUp);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnTriggerEnter(const engine::Contact& contact) override;
};

}  // namespace enemies

#pragma once
// One enemy. Pooled by the spawner, each activation is a new life: it chases the player
// over the navigation mesh, plays its attack while it touches the player and strikes every
// 0.8 s of that contact with a short ray straight ahead; shots reach it through playerHit,
// and when its health is used up it counts as defeated, pays coins and hides itself, which
// hands it back to the pool.

#include <optional>

#include "game/game_data.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace engine {
class Animator;
}
namespace nav {
class NavAgent;
}

namespace enemies {

class EnemyControl final : public engine::Component {
 public:
  static constexpr int32_t kMiGongHealth = 2000;
  static constexpr int32_t kHealth = 100;
  static constexpr float kStrikeInterval = 0.8f;
  static constexpr float kStrikeReach = 1.0f;
  static constexpr int32_t kCoinsMin = 50;
  static constexpr int32_t kCoinsMax = 149;

  game::FPSGameData* gameData = nullptr;
  int32_t HealthValue = kHealth;
  int32_t Damage = 20;
  engine::Ref<engine::Animator> EnemyAnim;
  engine::Ref<engine::SceneObject> target;   // the player, found on every activation
  engine::Ref<nav::NavAgent> agent;          // on the same object, found on the first frame
  std::optional<physics::RaycastHit> OnHit;  // what the last strike ray met

  // A shot took `hitValue` health.
  void playerHit(int hitValue);
  // One strike at the player, scheduled by the contact handling.
  void enemyHit();
  // Moves the enemy to `point` as the same life: it rejoins the crowd there with the
  // health it had, and a strike it had scheduled is dropped.
  void SendTo(engine::Vec3 point);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
  void OnContactBegin(const engine::Contact& contact) override;
  void OnContactStay(const engine::Contact& contact) override;
  void OnContactEnd(const engine::Contact& contact) override;

 private:
  static bool IsPlayer(const engine::Contact& contact);
  void SetAttack(bool attacking);
};

}  // namespace enemies

#pragma once
// One enemy. Pooled by the spawner, each activation is a new life: it chases the player
// over the navigation mesh, plays its attack while it touches the player and strikes every
// 0.8 s of that contact with a short ray straight ahead; shots reach it through playerHit,
// and a hit that leaves it standing makes it flinch. When its health is used up it counts
// as defeated and pays coins at once, then falls: the body lies out of play (no collider,
// no agent, no strikes, no more hits) until its animator's "Fall" state has played, and
// only then hides itself, which hands it back to the pool.

#include <array>
#include <optional>

#include "game/game_data.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace engine {
class Animator;
}
namespace nav {
class NavAgent;
}
namespace physics {
class Collider;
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
  // The animator's parameter and states this controller plays.
  static constexpr int kAttack = engine::AnimatorId("Attack");
  static constexpr int kFlinchState = engine::AnimatorId("Flinch");
  static constexpr int kFallState = engine::AnimatorId("Fall");
  // A fall that has not ended by then ends anyway (a looping or frozen "Fall" in the
  // content must not keep the body out of its pool for the rest of the match).
  static constexpr float kLongestFall = 4.0f;
  // The blow or the walk blends into the fall over this share of its state's length.
  static constexpr float kFallBlend = 0.1f;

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
  // Defeated in this life: counted, paid, and falling until it hides itself.
  bool defeated() const { return defeated_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
  void OnContactBegin(const engine::Contact& contact) override;
  void OnContactStay(const engine::Contact& contact) override;
  void OnContactEnd(const engine::Contact& contact) override;

 private:
  static bool IsPlayer(const engine::Contact& contact);
  void SetAttack(bool attacking);
  // Out of play: colliders and agent off, the fall starts (or, with no fall to play, the
  // enemy hides at once).
  void Fall();
  bool FallHasEnded() const;
  // Gives back what the fall took away, for the next life.
  void RestoreBody();

  bool defeated_ = false;
  int fallLayer_ = -1;  // the animator layer that plays "Fall"; -1: none
  float fallSeconds_ = 0;
  std::array<engine::Ref<physics::Collider>, 4> switchedOff_;  // colliders the fall disabled
  bool agentSwitchedOff_ = false;
};

}  // namespace enemies

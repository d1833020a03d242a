#include "enemies/enemy_control.h"

#include "game/match_events.h"
#include "platform/anim/animator.h"
#include "platform/core/codec.h"
#include "platform/nav/nav_agent.h"

namespace enemies {

void EnemyControl::Register(engine::TypeRegistry& registry) {
  registry.Component<EnemyControl>("EnemyControl")
      .Field("gameData", &EnemyControl::gameData)
      .Field("HealthValue", &EnemyControl::HealthValue)
      .Field("Damage", &EnemyControl::Damage)
      .Field("EnemyAnim", &EnemyControl::EnemyAnim)
      .Field("target", &EnemyControl::target)
      .Field("agent", &EnemyControl::agent)
      .Method("playerHit", &EnemyControl::playerHit)
      .Method("enemyHit", &EnemyControl::enemyHit);
}

void EnemyControl::OnEnabled() {
  target = engine().FindWithTag("Player");
  HealthValue = gameData && gameData->levelName == "MiGong" ? kMiGongHealth : kHealth;
}

// The speed is fixed here, once per enemy object: later lives keep it.
void EnemyControl::OnFirstFrame() {
  agent = object().GetComponent<nav::NavAgent>();
  if (agent && gameData) agent->speed = static_cast<float>(gameData->LevelDifficulty + 3);
}

void EnemyControl::OnEveryFrame() {
  if (!agent || !target) return;
  agent->SetDestination(target->transform().position());
}

void EnemyControl::playerHit(int hitValue) {
  // A hit on an enemy already back in the pool would count a defeat that never happened.
  if (!object().activeInHierarchy()) return;
  HealthValue -= hitValue;
  if (HealthValue > 0) return;
  if (gameData) {
    gameData->LevelEnemyMaxNum -= 1;
    gameData->AddCoins(engine().random().RangeInclusive(kCoinsMin, kCoinsMax));
  }
  object().SetActive(false);
}

bool EnemyControl::IsPlayer(const engine::Contact& contact) {
  return contact.other && contact.other->CompareTag("Player");
}

void EnemyControl::SetAttack(bool attacking) {
  if (engine::Animator* anim = EnemyAnim.Get()) anim->SetBool("Attack", attacking);
}

void EnemyControl::OnContactBegin(const engine::Contact& contact) {
  LogLine("碰撞开始 " + object().name() + " -> " +
          (contact.other ? contact.other->name() : std::string("?")));
  if (IsPlayer(contact)) SetAttack(true);
}

void EnemyControl::OnContactStay(const engine::Contact& contact) {
  if (!IsPlayer(contact)) return;
  SetAttack(true);
  if (!IsAnyScheduled()) {
    LogLine("666");
    Schedule("enemyHit", kStrikeInterval);
  }
}

// A strike already scheduled still comes: it lands only if the player is still in reach.
void EnemyControl::OnContactEnd(const engine::Contact& contact) {
  if (IsPlayer(contact)) SetAttack(false);
}

void EnemyControl::enemyHit() {
  physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  if (!world) return;
  OnHit = world->Raycast(transform().position(), transform().forward(), kStrikeReach);
  if (!OnHit) return;
  engine::SceneObject* hit = OnHit->object.Get();
  if (!hit || !hit->CompareTag("Player")) return;
  LogLine(hit->name());
  if (gameData) gameData->Health -= Damage;
  game::MatchEvents::PlayerStruck.Raise(transform().position(), Damage);
}

void EnemyControl::SendTo(engine::Vec3 point) {
  const int32_t health = HealthValue;
  CancelAllScheduled();
  // Leaving and rejoining puts the agent on the mesh at the new point.
  object().SetActive(false);
  transform().SetPosition(point);
  object().SetActive(true);
  HealthValue = health;
  SetAttack(false);
}

}  // namespace enemies

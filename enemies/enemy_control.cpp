#include "enemies/enemy_control.h"

#include "game/match_events.h"
#include "platform/anim/animator.h"
#include "platform/core/codec.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"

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

// Each life starts clean: standing, out of any strike or fall the last one left behind.
void EnemyControl::OnEnabled() {
  target = engine().FindWithTag("Player");
  HealthValue = gameData && gameData->levelName == "MiGong" ? kMiGongHealth : kHealth;
  RestoreBody();
  if (engine::Animator* anim = EnemyAnim.Get()) anim->Rebind();
}

// However the life ended (its fall played out, or the pool hid every enemy mid-fall), the
// object is inactive here, so giving the colliders and the agent back only sets their
// flags: they join the world again when the next life shows the enemy. An object being
// destroyed, or this component alone switched off, may still be active: enabling its
// agent then would put it back into the crowd just before it is deleted, so that waits
// for the next activation.
void EnemyControl::OnDisabled() {
  if (!object().activeInHierarchy()) RestoreBody();
}

void EnemyControl::RestoreBody() {
  for (engine::Ref<physics::Collider>& collider : switchedOff_) {
    if (physics::Collider* c = collider.Get()) c->SetEnabled(true);
    collider.Reset();
  }
  if (agentSwitchedOff_)
    if (nav::NavAgent* a = object().GetComponent<nav::NavAgent>()) a->SetEnabled(true);
  agentSwitchedOff_ = false;
  defeated_ = false;
  fallLayer_ = -1;
  fallSeconds_ = 0;
}

// The speed is fixed here, once per enemy object: later lives keep it.
void EnemyControl::OnFirstFrame() {
  agent = object().GetComponent<nav::NavAgent>();
  if (agent && gameData) agent->speed = static_cast<float>(gameData->LevelDifficulty + 3);
}

void EnemyControl::OnEveryFrame() {
  if (defeated_) {
    fallSeconds_ += time().deltaTime;
    if (FallHasEnded()) object().SetActive(false);
    return;
  }
  if (!agent || !target) return;
  agent->SetDestination(target->transform().position());
}

void EnemyControl::playerHit(int hitValue) {
  // A hit on an enemy already back in the pool, or on a body still falling, would count a
  // defeat that never happened.
  if (!object().activeInHierarchy() || defeated_) return;
  HealthValue -= hitValue;
  if (HealthValue > 0) {
    if (engine::Animator* anim = EnemyAnim.Get()) anim->Play(kFlinchState, -1, 0);
    return;
  }
  if (gameData) {
    gameData->LevelEnemyMaxNum -= 1;
    gameData->AddCoins(engine().random().RangeInclusive(kCoinsMin, kCoinsMax));
  }
  Fall();
}

void EnemyControl::Fall() {
  defeated_ = true;
  fallSeconds_ = 0;
  CancelScheduled("enemyHit");
  SetAttack(false);
  size_t off = 0;
  for (const auto& component : object().components()) {
    auto* collider = dynamic_cast<physics::Collider*>(component.get());
    if (!collider || !collider->enabled() || off == switchedOff_.size()) continue;
    collider->SetEnabled(false);
    switchedOff_[off++] = collider;
  }
  if (nav::NavAgent* a = object().GetComponent<nav::NavAgent>(); a && a->enabled()) {
    a->SetEnabled(false);
    agentSwitchedOff_ = true;
  }
  engine::Animator* anim = EnemyAnim.Get();
  if (anim && anim->controller())
    for (size_t layer = 0; layer < anim->controller()->layers().size(); ++layer)
      if (anim->controller()->FindState(static_cast<int>(layer), kFallState) >= 0) {
        fallLayer_ = static_cast<int>(layer);
        break;
      }
  if (fallLayer_ < 0) {
    object().SetActive(false);
    return;
  }
  anim->CrossFade(kFallState, kFallBlend, fallLayer_);
}

bool EnemyControl::FallHasEnded() const {
  if (fallSeconds_ >= kLongestFall) return true;
  const engine::Animator* anim = EnemyAnim.Get();
  if (!anim || fallLayer_ < 0) return true;
  return anim->CurrentState(fallLayer_) == kFallState && !anim->IsInTransition(fallLayer_) &&
         anim->NormalizedTime(fallLayer_) >= 1;
}

bool EnemyControl::IsPlayer(const engine::Contact& contact) {
  return contact.other && contact.other->CompareTag("Player");
}

void EnemyControl::SetAttack(bool attacking) {
  if (engine::Animator* anim = EnemyAnim.Get()) anim->SetBool(kAttack, attacking);
}

void EnemyControl::OnContactBegin(const engine::Contact& contact) {
  LogLine("碰撞开始 " + object().name() + " -> " +
          (contact.other ? contact.other->name() : std::string("?")));
  if (!defeated_ && IsPlayer(contact)) SetAttack(true);
}

void EnemyControl::OnContactStay(const engine::Contact& contact) {
  if (defeated_ || !IsPlayer(contact)) return;
  SetAttack(true);
  if (!IsAnyScheduled()) {
    LogLine("666");
    Schedule("enemyHit", kStrikeInterval);
  }
}

// A strike already scheduled still comes: it lands only if the player is still in reach.
void EnemyControl::OnContactEnd(const engine::Contact& contact) {
  if (!defeated_ && IsPlayer(contact)) SetAttack(false);
}

void EnemyControl::enemyHit() {
  if (defeated_) return;  // a falling body strikes nobody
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
  // A body still falling is out of the fight already; moving it would start a new life.
  if (defeated_) return;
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

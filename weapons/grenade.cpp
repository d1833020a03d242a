#include "weapons/grenade.h"

#include <algorithm>

#include "enemies/enemy_control.h"
#include "enemies/object_pool.h"
#include "platform/core/codec.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace weapons {

namespace {
constexpr int kPlayerLayer = 11;
constexpr int kMaxCaught = 32;
}  // namespace

void Grenade::Register(engine::TypeRegistry& registry) {
  registry.Component<Grenade>("Grenade")
      .Field("fuse", &Grenade::fuse)
      .Field("radius", &Grenade::radius)
      .Field("damage", &Grenade::damage)
      .Field("gravity", &Grenade::gravity)
      .Field("bounce", &Grenade::bounce)
      .Field("burstPool", &Grenade::burstPool)
      .Method("Burst", &Grenade::Burst);
}

void Grenade::OnEnabled() {
  age_ = 0;
  flying_ = false;
}

void Grenade::Launch(engine::Vec3 position, engine::Vec3 velocity) {
  transform().SetPosition(position);
  velocity_ = velocity;
  age_ = 0;
  flying_ = true;
}

void Grenade::OnEveryFrame() {
  if (!flying_) return;
  const float dt = time().deltaTime;
  age_ += dt;
  if (age_ >= fuse) {
    Burst();
    return;
  }
  velocity_.y -= gravity * dt;
  const engine::Vec3 from = transform().position();
  const engine::Vec3 step = velocity_ * dt;
  const float length = glm::length(step);
  if (length <= 0) return;
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  auto hit = world ? world->Raycast(from, step, length, physics::AllLayersExcept(kPlayerLayer))
                   : std::nullopt;
  if (!hit) {
    transform().SetPosition(from + step);
    return;
  }
  // Bounce: reflect off the surface, losing most of the speed, and rest just off it.
  velocity_ = glm::reflect(velocity_, hit->normal) * bounce;
  transform().SetPosition(hit->point + hit->normal * 0.05f);
}

void Grenade::Burst() {
  flying_ = false;
  const engine::Vec3 at = transform().position();
  if (engine::SceneObject* poolObject = engine().Find(burstPool))
    if (auto* pool = poolObject->GetComponent<enemies::InintManager>())
      pool->GetExampleObjObject(at, engine::Identity());
  lastCaught_ = 0;
  if (const physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine())) {
    enemies::EnemyControl* caught[kMaxCaught];
    for (physics::Collider* collider : world->OverlapSphere(at, radius)) {
      engine::SceneObject& other = collider->object();
      auto* enemy =
          other.CompareTag("Enemy") ? other.GetComponent<enemies::EnemyControl>() : nullptr;
      if (!enemy || std::find(caught, caught + lastCaught_, enemy) != caught + lastCaught_)
        continue;
      if (lastCaught_ == kMaxCaught) break;
      caught[lastCaught_++] = enemy;
    }
    for (int i = 0; i < lastCaught_; ++i) caught[i]->playerHit(damage);
  }
  LogLine("手雷爆炸：命中 " + std::to_string(lastCaught_) + " 个敌人");
  object().SetActive(false);
}

}  // namespace weapons

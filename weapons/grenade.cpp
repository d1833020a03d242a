#include "weapons/grenade.h"

#include <algorithm>

#include "enemies/enemy_control.h"
#include "enemies/object_pool.h"
#include "platform/core/codec.h"
#include "platform/physics/physics_world.h"

namespace weapons {

namespace {
constexpr int kPlayerLayer = 11;
constexpr float kRestHeight = 0.1f;  // the body's radius, about
constexpr float kRestSpeed = 1.5f;
constexpr float kRayBackUp = 0.1f;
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
  resting_ = false;
}

void Grenade::Launch(engine::Vec3 position, engine::Vec3 velocity) {
  transform().SetPosition(position);
  velocity_ = velocity;
  age_ = 0;
  flying_ = true;
  resting_ = false;
}

void Grenade::OnEveryFrame() {
  if (!flying_) return;
  const float dt = time().deltaTime;
  age_ += dt;
  if (age_ >= fuse) {
    Burst();
    return;
  }
  if (resting_) return;
  velocity_.y -= gravity * dt;
  const engine::Vec3 from = transform().position();
  const engine::Vec3 step = velocity_ * dt;
  const float length = glm::length(step);
  if (length <= 0) return;
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  // The ray starts a little behind the grenade: a ray that starts within a hand's breadth
  // of a surface (inside its collision margin) would pass through it.
  const engine::Vec3 back = step / length * kRayBackUp;
  auto hit = world ? world->Raycast(from - back, step, length + kRayBackUp,
                                    physics::AllLayersExcept(kPlayerLayer))
                   : std::nullopt;
  if (!hit) {
    transform().SetPosition(from + step);
    return;
  }
  // Bounce: reflect off the surface, losing most of the speed, and rest just off it.
  velocity_ = glm::reflect(velocity_, hit->normal) * bounce;
  transform().SetPosition(hit->point + hit->normal * kRestHeight);
  // Too slow to bounce again off a floor: it lies there until the fuse is out (rays that
  // start right at a surface can slip through it).
  if (hit->normal.y > 0.5f && glm::length(velocity_) < kRestSpeed) {
    velocity_ = engine::Vec3(0);
    resting_ = true;
  }
}

void Grenade::Burst() {
  flying_ = false;
  const engine::Vec3 at = transform().position();
  if (engine::SceneObject* poolObject = engine().Find(burstPool))
    if (auto* pool = poolObject->GetComponent<enemies::InintManager>())
      pool->GetExampleObjObject(at, engine::Identity());
  // Every enemy whose body centre lies within the radius. Deciding by centres keeps a
  // burst's reach the same for every enemy kind, whatever the size of its collider.
  lastCaught_ = 0;
  for (engine::SceneObject* other : engine().FindAllWithTag("Enemy")) {
    if (!other->activeInHierarchy() || glm::distance(other->transform().position(), at) > radius)
      continue;
    if (auto* enemy = other->GetComponent<enemies::EnemyControl>()) {
      enemy->playerHit(damage);
      ++lastCaught_;
    }
  }
  LogLine("手雷爆炸：命中 " + std::to_string(lastCaught_) + " 个敌人");
  object().SetActive(false);
}

}  // namespace weapons

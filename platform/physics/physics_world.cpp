#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "bullet_bridge.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/collider.h"
#include "platform/physics/static_geometry.h"

namespace physics {

using bullet::ColliderOf;
using bullet::FromBt;
using bullet::ToBt;
using engine::Vec3;

namespace {

// Level geometry never tests against level geometry: its pairs are filtered out in the
// broadphase.
constexpr int kMovingGroup = 1;
constexpr int kStaticGroup = 2;

uint64_t IdOf(const Collider& c) {
  return (static_cast<uint64_t>(c.slot()) << 32) | c.generation();
}

bool Related(const engine::SceneObject& a, const engine::SceneObject& b) {
  return &a == &b || a.transform().IsChildOf(b.transform()) ||
         b.transform().IsChildOf(a.transform());
}

bool BelongsTo(const Collider& c, const engine::SceneObject* ignore) {
  if (!ignore) return false;
  return &c.object() == ignore || c.object().transform().IsChildOf(ignore->transform());
}

bool Passes(const Collider& c, LayerMask mask, TriggerQuery triggers) {
  return (triggers == TriggerQuery::Collide || !c.isTrigger) && InMask(mask, c.object().layer());
}

bool ShapeContains(const ColliderPose& pose, Vec3 world) {
  const Vec3 p = glm::inverse(pose.rotation) * (world - pose.position);
  const ColliderShape& s = pose.shape;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = s.size * 0.5f;
      return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
    }
    case ColliderShape::Kind::Sphere:
      return glm::dot(p, p) <= s.radius * s.radius;
    case ColliderShape::Kind::Capsule: {
      const float halfSegment = std::max(0.0f, s.height * 0.5f - s.radius);
      const Vec3 d = p - Vec3(0, std::clamp(p.y, -halfSegment, halfSegment), 0);
      return glm::dot(d, d) <= s.radius * s.radius;
    }
    case ColliderShape::Kind::Wedge: {
      const Vec3 half = s.size * 0.5f;
      if (std::abs(p.x) > half.x || std::abs(p.z) > half.z || p.y < 0) return false;
      const float t = s.size.z > 0 ? (p.z + half.z) / s.size.z : 1.0f;
      return p.y <= s.size.y * t;
    }
  }
  return false;
}

struct AabbCollector final : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

bool Collider::ContainsPoint(Vec3 world) const {
  return ShapeContains(worldPose(), world);
}

struct PhysicsWorld::Impl {
  struct Touch {
    engine::Ref<Collider> a, b;  // a has the lower id
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0};  // from b towards a
  };
  using PairKey = std::pair<uint64_t, uint64_t>;

  // Declared in construction order; the world goes first on destruction.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionWorld> world;

  std::vector<Collider*> colliders;  // in the world, in the order they joined
  std::map<PairKey, Touch> touching;
  uint64_t syncedFrame = std::numeric_limits<uint64_t>::max();

  void MakeWorld() {
    world.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());
    // Level geometry sleeps: its bounds are computed once, when it joins.
    world->setForceUpdateAllAabbs(false);
  }

  void Insert(Collider& c) {
    Collider::Body& body = *c.body_;
    const bool isStatic = c.isStatic();
    world->addCollisionObject(body.object.get(), isStatic ? kStaticGroup : kMovingGroup,
                              isStatic ? kMovingGroup : (kMovingGroup | kStaticGroup));
  }

  // Moves a collider's Bullet object to its object's pose; remakes the shape when the
  // size changed (a crouching capsule, a scaled object).
  void Pose(Collider& c, bool inWorld) {
    Collider::Body& body = *c.body_;
    const ColliderPose pose = c.worldPose();
    if (!body.shape || !(pose.shape == body.pose.shape)) {
      if (inWorld) world->removeCollisionObject(body.object.get());
      body.shape = bullet::MakeShape(pose.shape);
      body.object->setCollisionShape(body.shape.get());
      body.pose = pose;
      body.object->setWorldTransform(ToBt(pose.position, pose.rotation));
      if (inWorld) Insert(c);
      return;
    }
    body.pose = pose;
    body.object->setWorldTransform(ToBt(pose.position, pose.rotation));
  }

  void Sync(uint64_t frame) {
    for (Collider* c : colliders)
      if (!c->isStatic()) Pose(*c, true);
    world->updateAabbs();
    syncedFrame = frame;
  }

  std::vector<const btCollisionObject*> Candidates(Vec3 min, Vec3 max) const {
    AabbCollector collect;
    broadphase->aabbTest(ToBt(min), ToBt(max), collect);
    return std::move(collect.found);
  }
};

PhysicsWorld::PhysicsWorld(engine::Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
  impl_->MakeWorld();
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : impl_->colliders) {
    impl_->world->removeCollisionObject(c->body_->object.get());
    c->world_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Install(engine::Engine& engine) {
  if (PhysicsWorld* existing = Of(engine)) return *existing;
  return engine.AddService(std::make_unique<PhysicsWorld>(engine));
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::Add(Collider& c) {
  if (c.world_) return;
  if (!c.body_) c.body_ = std::make_unique<Collider::Body>();
  if (!c.body_->object) {
    c.body_->object = std::make_unique<btCollisionObject>();
    c.body_->object->setUserPointer(&c);
  }
  Collider::Body& body = *c.body_;
  body.shape.reset();
  impl_->Pose(c, false);
  if (c.isStatic()) {
    body.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    body.object->setActivationState(ISLAND_SLEEPING);
  } else {
    body.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    body.object->setActivationState(DISABLE_DEACTIVATION);
  }
  impl_->Insert(c);
  impl_->colliders.push_back(&c);
  c.world_ = this;
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.world_ != this) return;
  impl_->world->removeCollisionObject(c.body_->object.get());
  auto& list = impl_->colliders;
  list.erase(std::find(list.begin(), list.end(), &c));
  c.world_ = nullptr;
}

void PhysicsWorld::SceneActivating(engine::Scene&) {
  // A fresh Bullet world for every scene; colliders that outlived the old scene move over.
  for (Collider* c : impl_->colliders) impl_->world->removeCollisionObject(c->body_->object.get());
  impl_->MakeWorld();
  for (Collider* c : impl_->colliders) {
    impl_->Pose(*c, false);
    impl_->Insert(*c);
  }
  impl_->syncedFrame = std::numeric_limits<uint64_t>::max();
}

void PhysicsWorld::SyncTransforms() const {
  impl_->Sync(engine_.frameCount());
}

void PhysicsWorld::EnsureSynced() const {
  if (impl_->syncedFrame != engine_.frameCount()) impl_->Sync(engine_.frameCount());
}

void PhysicsWorld::UpdatePose(Collider& c) {
  if (c.world_ != this) return;
  impl_->Pose(c, true);
  impl_->world->updateSingleAabb(c.body_->object.get());
}

void PhysicsWorld::FixedStep(float) {
  ++steps_;
  impl_->Sync(engine_.frameCount());
  ReportContacts();
}

void PhysicsWorld::ReportContacts() {
  Impl& im = *impl_;
  im.world->computeOverlappingPairs();
  std::map<Impl::PairKey, Impl::Touch> now;
  btBroadphasePairArray& pairs = im.world->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    Collider* ca = ColliderOf(oa);
    Collider* cb = ColliderOf(ob);
    if (!ca || !cb) continue;
    if (ca->isStatic() && cb->isStatic()) continue;
    if (ca->isTrigger && cb->isTrigger) continue;
    if ((ca->isTrigger && cb->isStatic()) || (cb->isTrigger && ca->isStatic())) continue;
    if (Related(ca->object(), cb->object())) continue;
    bullet::ClosestPoints cp;
    if (!bullet::Closest(*ca->body_->shape, oa->getWorldTransform(), *cb->body_->shape,
                         ob->getWorldTransform(), cp))
      continue;
    const bool trigger = ca->isTrigger || cb->isTrigger;
    if (trigger ? cp.distance >= 0 : cp.distance > kContactOffset) continue;
    Vec3 normal = engine::SafeNormalize(cp.normal);  // from b towards a
    if (IdOf(*cb) < IdOf(*ca)) {
      std::swap(ca, cb);
      normal = -normal;
    }
    now[{IdOf(*ca), IdOf(*cb)}] = Impl::Touch{ca, cb, trigger, cp.pointOnB, normal};
  }

  struct Event {
    engine::ContactEvent event;
    Impl::Touch touch;
  };
  std::vector<Event> events;
  for (const auto& [key, touch] : now) {
    auto was = im.touching.find(key);
    if (touch.trigger) {
      if (was == im.touching.end()) events.push_back({engine::ContactEvent::TriggerEnter, touch});
    } else {
      events.push_back(
          {was == im.touching.end() ? engine::ContactEvent::Begin : engine::ContactEvent::Stay,
           touch});
    }
  }
  for (const auto& [key, touch] : im.touching)
    if (!touch.trigger && !now.count(key)) events.push_back({engine::ContactEvent::End, touch});
  im.touching = std::move(now);

  // Hooks run after Bullet is done with this step: they may show, hide or destroy
  // colliders freely.
  auto send = [](Collider* own, Collider* other, engine::ContactEvent event, Vec3 point,
                 Vec3 normal) {
    if (!own || !own->inWorld()) return;
    engine::Contact contact;
    contact.other = other ? &other->object() : nullptr;
    contact.otherCollider = other;
    contact.ownCollider = own;
    contact.point = point;
    contact.normal = normal;
    engine::Component::DispatchContact(own->object(), event, contact);
  };
  for (const Event& e : events) {
    send(e.touch.a.Get(), e.touch.b.Get(), e.event, e.touch.point, e.touch.normal);
    send(e.touch.b.Get(), e.touch.a.Get(), e.event, e.touch.point, -e.touch.normal);
  }
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, TriggerQuery triggers) const {
  const float length = glm::length(direction);
  if (!(maxDistance > 0) || !(length > 1e-6f)) return std::nullopt;
  EnsureSynced();
  const Vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);

  struct Filter final : btCollisionWorld::ClosestRayResultCallback {
    Filter(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    LayerMask mask = 0;
    TriggerQuery triggers = TriggerQuery::Ignore;
    Vec3 origin{0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return c && Passes(*c, mask, triggers) && !ShapeContains(c->body_->pose, origin);
    }
  } filter(from, to);
  filter.mask = mask;
  filter.triggers = triggers;
  filter.origin = origin;
  impl_->world->rayTest(from, to, filter);
  if (!filter.hasHit()) return std::nullopt;

  RaycastHit hit;
  Collider* c = ColliderOf(filter.m_collisionObject);
  hit.point = FromBt(filter.m_hitPointWorld);
  hit.normal = engine::SafeNormalize(FromBt(filter.m_hitNormalWorld));
  if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
  hit.distance = filter.m_closestHitFraction * maxDistance;
  hit.collider = c;
  hit.object = &c->object();
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::RaycastFromScreen(const engine::Camera& camera,
                                                          engine::Vec2 screenPoint,
                                                          float maxDistance, LayerMask mask,
                                                          TriggerQuery triggers) const {
  return Raycast(camera.ScreenPointToRay(screenPoint), maxDistance, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   const engine::SceneObject* ignore,
                                                   TriggerQuery triggers) const {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  EnsureSynced();
  const btSphereShape sphere(radius);
  const btTransform at = ToBt(center, engine::Identity());
  for (const btCollisionObject* o :
       impl_->Candidates(center - Vec3(radius), center + Vec3(radius))) {
    Collider* c = ColliderOf(o);
    if (!c || !Passes(*c, mask, triggers) || BelongsTo(*c, ignore)) continue;
    bullet::ClosestPoints cp;
    if (bullet::Closest(sphere, at, *c->body_->shape, o->getWorldTransform(), cp) &&
        cp.distance < 0)
      out.push_back(c);
  }
  return out;
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask,
                               const engine::SceneObject* ignore, TriggerQuery triggers) const {
  return !OverlapSphere(center, radius, mask, ignore, triggers).empty();
}

std::optional<SweepHit> PhysicsWorld::SweepCapsule(float radius, float height, Vec3 from, Vec3 to,
                                                   LayerMask mask,
                                                   const engine::SceneObject* ignore) const {
  if (glm::length(to - from) < 1e-6f) return std::nullopt;
  EnsureSynced();
  const btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));

  struct Filter final : btCollisionWorld::ClosestConvexResultCallback {
    Filter(const btVector3& f, const btVector3& t) : ClosestConvexResultCallback(f, t) {}
    LayerMask mask = 0;
    const engine::SceneObject* ignore = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return c && !c->isTrigger && InMask(mask, c->object().layer()) && !BelongsTo(*c, ignore);
    }
  } filter(ToBt(from), ToBt(to));
  filter.mask = mask;
  filter.ignore = ignore;
  impl_->world->convexSweepTest(&capsule, ToBt(from, engine::Identity()),
                                ToBt(to, engine::Identity()), filter);
  if (!filter.hasHit()) return std::nullopt;
  SweepHit hit;
  hit.fraction = filter.m_closestHitFraction;
  hit.point = FromBt(filter.m_hitPointWorld);
  hit.normal = engine::SafeNormalize(FromBt(filter.m_hitNormalWorld));
  if (glm::dot(hit.normal, to - from) > 0) hit.normal = -hit.normal;
  hit.collider = ColliderOf(filter.m_hitCollisionObject);
  return hit;
}

Vec3 PhysicsWorld::CapsuleDepenetration(float radius, float height, Vec3 centerPosition,
                                        LayerMask mask, const engine::SceneObject* ignore) const {
  EnsureSynced();
  const btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  const Vec3 extent(radius, height * 0.5f, radius);
  Vec3 pos = centerPosition;
  for (int iteration = 0; iteration < 4; ++iteration) {
    const btTransform at = ToBt(pos, engine::Identity());
    float deepest = 0;
    Vec3 push(0);
    for (const btCollisionObject* o : impl_->Candidates(pos - extent, pos + extent)) {
      Collider* c = ColliderOf(o);
      if (!c || c->isTrigger || !InMask(mask, c->object().layer()) || BelongsTo(*c, ignore))
        continue;
      bullet::ClosestPoints cp;
      if (!bullet::Closest(capsule, at, *c->body_->shape, o->getWorldTransform(), cp)) continue;
      if (cp.distance < deepest) {
        deepest = cp.distance;
        push = engine::SafeNormalize(cp.normal);  // from the solid towards the capsule
      }
    }
    if (deepest > -1e-4f) break;
    pos += push * (-deepest + 1e-3f);
  }
  return pos - centerPosition;
}

void RegisterPhysicsTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("physics")) return;
  BoxCollider::Register(registry);
  SphereCollider::Register(registry);
  CapsuleCollider::Register(registry);
  StaticBox::Register(registry);
  StaticRamp::Register(registry);
  StaticFloor::Register(registry);
  CharacterCapsule::Register(registry);
}

}  // namespace physics

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bullet_bridge.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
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

std::vector<const btCollisionObject*> Reserved(size_t n) {
  std::vector<const btCollisionObject*> v;
  v.reserve(n);
  return v;
}

// Collects the objects of the broadphase tree nodes a box meets.
struct NodeCollector final : btDbvt::ICollide {
  explicit NodeCollector(std::vector<const btCollisionObject*>& out) : found(out) {}
  std::vector<const btCollisionObject*>& found;
  void Process(const btDbvtNode* node) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
};

}  // namespace

bool Collider::ContainsPoint(Vec3 world) const {
  return ShapeContains(worldPose(), world);
}

struct PhysicsWorld::Impl {
  struct Touch {
    uint64_t keyA = 0, keyB = 0;  // ids of a and b; a has the lower id
    engine::Ref<Collider> a, b;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0};  // from b towards a
    bool Before(const Touch& other) const {
      return keyA != other.keyA ? keyA < other.keyA : keyB < other.keyB;
    }
    bool Same(const Touch& other) const { return keyA == other.keyA && keyB == other.keyB; }
  };
  struct Event {
    engine::ContactEvent event;
    Touch touch;
  };

  // Pairs the broadphase keeps at all: one moving side, a layer pair that collides, and
  // not a trigger against a trigger or against level geometry. Everything else never
  // reaches the pair cache, however many enemies overlap.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      const Collider* a = ColliderOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const Collider* b = ColliderOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      return a && b && impl->Reports(*a, *b);
    }
  };

  // Declared in construction order; the world goes first on destruction.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionWorld> world;
  PairFilter pairFilter;

  // In the world. Removal swaps the last one into the gap (each collider knows its slot).
  std::vector<Collider*> colliders;
  std::vector<Collider*> moving;  // the non-static ones, which follow their objects
  // Touching pairs sorted by ids; `now` and `events` are this step's, kept for their memory.
  std::vector<Touch> touching, now;
  std::vector<Event> events;
  uint64_t syncedFrame = std::numeric_limits<uint64_t>::max();
  // Bit b of row a: layers a and b report contacts and triggers to each other.
  std::array<uint32_t, 32> layerCollides;

  // Room for every pair a crowded match touches at once, reserved up front: the two
  // lists swap every step, so growing them would allocate in steady frames whenever the
  // count of touching pairs reached a new high.
  static constexpr size_t kReservedTouches = 256;

  Impl() {
    layerCollides.fill(kAllLayers);
    touching.reserve(kReservedTouches);
    now.reserve(kReservedTouches);
    events.reserve(kReservedTouches);
  }

  bool LayersCollide(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && (layerCollides[a] & LayerBit(b)) != 0;
  }

  void SetLayersCollide(int a, int b, bool collide) {
    auto set = [&](int row, int column) {
      uint32_t& bits = layerCollides[static_cast<size_t>(row)];
      bits = collide ? (bits | LayerBit(column)) : (bits & ~LayerBit(column));
    };
    set(a, b);
    set(b, a);
  }

  bool Reports(const Collider& a, const Collider& b) const {
    if (a.isStatic() && b.isStatic()) return false;
    if (a.isTrigger && b.isTrigger) return false;
    if ((a.isTrigger && b.isStatic()) || (b.isTrigger && a.isStatic())) return false;
    return LayersCollide(a.object().layer(), b.object().layer());
  }

  void MakeWorld() {
    world.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());
    pairFilter.impl = this;
    world->getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Level geometry sleeps: its bounds are computed once, when it joins.
    world->setForceUpdateAllAabbs(false);
  }

  void Insert(Collider& c) {
    Collider::Body& body = *c.body_;
    const bool isStatic = c.isStatic();
    world->addCollisionObject(body.object.get(), isStatic ? kStaticGroup : kMovingGroup,
                              isStatic ? kMovingGroup : (kMovingGroup | kStaticGroup));
  }

  static bool SamePose(const ColliderPose& a, const ColliderPose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.shape == b.shape;
  }

  // Moves a collider's Bullet object to its object's pose; remakes the shape when the
  // size changed (a crouching capsule, a scaled object). False when nothing changed.
  bool Pose(Collider& c, bool inWorld) {
    Collider::Body& body = *c.body_;
    const ColliderPose pose = c.worldPose();
    if (!body.shape || !(pose.shape == body.pose.shape)) {
      if (inWorld) world->removeCollisionObject(body.object.get());
      body.shape = bullet::MakeShape(pose.shape);
      body.object->setCollisionShape(body.shape.get());
      body.pose = pose;
      body.object->setWorldTransform(ToBt(pose.position, pose.rotation));
      if (inWorld) Insert(c);
      return true;
    }
    if (SamePose(pose, body.pose)) return false;
    body.pose = pose;
    body.object->setWorldTransform(ToBt(pose.position, pose.rotation));
    return true;
  }

  // Only colliders whose objects moved go back to Bullet, so a second sync in a frame
  // (the navigation step's, a query's) costs a pose comparison per collider.
  void Sync(uint64_t frame) {
    for (Collider* c : moving)
      if (Pose(*c, true)) world->updateSingleAabb(c->body_->object.get());
    syncedFrame = frame;
  }

  // Every collider into a new Bullet world (a scene change, a new layer matrix).
  void Rebuild() {
    for (Collider* c : colliders) world->removeCollisionObject(c->body_->object.get());
    MakeWorld();
    for (Collider* c : colliders) {
      Pose(*c, false);
      Insert(*c);
    }
    syncedFrame = std::numeric_limits<uint64_t>::max();
  }

  // Objects whose bounds meet the box, in a list reused by the next call (no query runs
  // game code, so no caller is still walking it then). The broadphase's own box query
  // makes a stack for every call: walk both of its trees with a stack that is kept.
  const std::vector<const btCollisionObject*>& Candidates(Vec3 min, Vec3 max) const {
    candidates.clear();
    NodeCollector collect(candidates);
    const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
    for (const btDbvt& tree : broadphase->m_sets)
      tree.collideTVNoStackAlloc(tree.m_root, box, nodeStack, collect);
    return candidates;
  }
  mutable btAlignedObjectArray<const btDbvtNode*> nodeStack;
  mutable std::vector<const btCollisionObject*> candidates = Reserved(64);
};

PhysicsWorld::PhysicsWorld(engine::Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
  impl_->MakeWorld();
  // Room for a level's worth of touching pairs up front: the two sets are swapped every
  // step, and each growing to a new largest count would allocate in a steady frame.
  constexpr size_t kReservedTouches = 512;
  impl_->touching.reserve(kReservedTouches);
  impl_->now.reserve(kReservedTouches);
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : impl_->colliders) {
    impl_->world->removeCollisionObject(c->body_->object.get());
    c->world_ = nullptr;
    c->worldSlot_ = c->movingSlot_ = -1;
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
  c.worldSlot_ = static_cast<int>(impl_->colliders.size());
  impl_->colliders.push_back(&c);
  if (!c.isStatic()) {
    c.movingSlot_ = static_cast<int>(impl_->moving.size());
    impl_->moving.push_back(&c);
  }
  c.world_ = this;
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.world_ != this) return;
  impl_->world->removeCollisionObject(c.body_->object.get());
  auto unlist = [](std::vector<Collider*>& list, int& slot, auto slotOf) {
    if (slot < 0) return;
    Collider* last = list.back();
    list[static_cast<size_t>(slot)] = last;
    slotOf(*last) = slot;
    list.pop_back();
    slot = -1;
  };
  unlist(impl_->colliders, c.worldSlot_, [](Collider& o) -> int& { return o.worldSlot_; });
  unlist(impl_->moving, c.movingSlot_, [](Collider& o) -> int& { return o.movingSlot_; });
  c.world_ = nullptr;
}

void PhysicsWorld::SceneActivating(engine::Scene& scene) {
  // The level's layer matrix, or every pair colliding.
  impl_->layerCollides.fill(kAllLayers);
  for (const auto& object : scene.objects())
    if (auto* settings = object->GetComponent<PhysicsSettings>()) {
      for (const LayerPair& pair : settings->ignoredLayerPairs)
        impl_->SetLayersCollide(pair.a, pair.b, false);
      break;
    }
  // A fresh Bullet world for every scene; colliders that outlived the old scene move over.
  impl_->Rebuild();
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

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31 || impl_->LayersCollide(a, b) == collide) return;
  impl_->SetLayersCollide(a, b, collide);
  // The pair cache only learns of overlaps as they begin: start it again, so that pairs
  // overlapping now are kept or dropped by the new rule.
  impl_->Rebuild();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->LayersCollide(a, b);
}

void PhysicsWorld::FixedStep(float) {
  ++steps_;
  impl_->Sync(engine_.frameCount());
  ReportContacts();
}

void PhysicsWorld::ReportContacts() {
  Impl& im = *impl_;
  im.world->computeOverlappingPairs();
  im.now.clear();
  btBroadphasePairArray& pairs = im.world->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    Collider* ca = ColliderOf(oa);
    Collider* cb = ColliderOf(ob);
    // Pairs made before a layer or trigger change are still in the cache: test again.
    if (!ca || !cb || !im.Reports(*ca, *cb)) continue;
    if (Related(ca->object(), cb->object())) continue;
    const bool trigger = ca->isTrigger || cb->isTrigger;
    if (!engine::Component::MayListen(ca->object(), trigger) &&
        !engine::Component::MayListen(cb->object(), trigger))
      continue;
    bullet::ClosestPoints cp;
    if (!bullet::Closest(*ca->body_->shape, oa->getWorldTransform(), *cb->body_->shape,
                         ob->getWorldTransform(), cp))
      continue;
    if (trigger ? cp.distance >= 0 : cp.distance > kContactOffset) continue;
    Vec3 normal = engine::SafeNormalize(cp.normal);  // from b towards a
    if (IdOf(*cb) < IdOf(*ca)) {
      std::swap(ca, cb);
      normal = -normal;
    }
    im.now.push_back({IdOf(*ca), IdOf(*cb), ca, cb, trigger, cp.pointOnB, normal});
  }
  auto before = [](const Impl::Touch& x, const Impl::Touch& y) { return x.Before(y); };
  std::sort(im.now.begin(), im.now.end(), before);

  // Both lists are sorted: walk them side by side. Begin, stay and trigger entries first,
  // in id order, then the ends.
  im.events.clear();
  size_t old = 0;
  for (const Impl::Touch& touch : im.now) {
    while (old < im.touching.size() && im.touching[old].Before(touch)) ++old;
    const bool was = old < im.touching.size() && im.touching[old].Same(touch);
    if (touch.trigger) {
      if (!was) im.events.push_back({engine::ContactEvent::TriggerEnter, touch});
    } else {
      im.events.push_back({was ? engine::ContactEvent::Stay : engine::ContactEvent::Begin, touch});
    }
  }
  size_t current = 0;
  for (const Impl::Touch& touch : im.touching) {
    if (touch.trigger) continue;
    while (current < im.now.size() && im.now[current].Before(touch)) ++current;
    if (current < im.now.size() && im.now[current].Same(touch)) continue;
    im.events.push_back({engine::ContactEvent::End, touch});
  }
  std::swap(im.touching, im.now);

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
  for (const Impl::Event& e : im.events) {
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
                                        LayerMask mask, const engine::SceneObject* ignore,
                                        float movingPushLimit) const {
  EnsureSynced();
  const btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  const Vec3 extent(radius, height * 0.5f, radius);
  constexpr int kIterations = 8;
  constexpr int kMovingIterations = 4;  // the later ones only step out of static geometry
  Vec3 pos = centerPosition;
  float movingBudget = std::max(0.0f, movingPushLimit);
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    const btTransform at = ToBt(pos, engine::Identity());
    float deepestStatic = 0, deepestMoving = 0;
    Vec3 pushStatic(0), pushMoving(0);
    for (const btCollisionObject* o : impl_->Candidates(pos - extent, pos + extent)) {
      Collider* c = ColliderOf(o);
      if (!c || c->isTrigger || !InMask(mask, c->object().layer()) || BelongsTo(*c, ignore))
        continue;
      bullet::ClosestPoints cp;
      if (!bullet::Closest(capsule, at, *c->body_->shape, o->getWorldTransform(), cp)) continue;
      float& deepest = c->isStatic() ? deepestStatic : deepestMoving;
      if (cp.distance < deepest) {
        deepest = cp.distance;
        // from the solid towards the capsule
        (c->isStatic() ? pushStatic : pushMoving) = engine::SafeNormalize(cp.normal);
      }
    }
    if (deepestStatic < -1e-4f) {
      pos += pushStatic * (-deepestStatic + 1e-3f);
      continue;
    }
    if (deepestMoving < -1e-4f && movingBudget > 0 && iteration < kMovingIterations) {
      const float amount = std::min(-deepestMoving + 1e-3f, movingBudget);
      movingBudget -= amount;
      pos += pushMoving * amount;
      continue;
    }
    break;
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
  PhysicsSettings::Register(registry);
}

}  // namespace physics

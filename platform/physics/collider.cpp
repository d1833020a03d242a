/*
 * Puts colliders into the physics world and takes them out again as they are enabled, disabled or
 * destroyed, and turns their settings into Bullet shapes. worldPose folds the object's scale into
 * the shape, PhysicsWorld hands that scaled shape to MakeShape, and Closest measures the results
 * against each other for contacts, overlaps and capsule depenetration.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "bullet_bridge.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace physics {

Collider::Collider() = default;

Collider::~Collider() {
  // The world holds raw pointers, so the collider must leave before it dies. A world destroyed
  // first has already set world_ to null. Remove works from the stored slots, not from isStatic(),
  // whose override is gone by now.
  if (world_) world_->Remove(*this);
}

void Collider::OnEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::Of(engine())) world->Add(*this);
}

void Collider::OnDisabled() {
  if (world_) world_->Remove(*this);
}

ColliderPose Collider::worldPose() const {
  const engine::Transform& t = transform();
  const engine::Vec3 s = glm::abs(t.lossyScale());
  ColliderPose pose;
  pose.position = t.TransformPoint(center);
  pose.rotation = t.rotation();
  pose.shape = shape();
  switch (pose.shape.kind) {
    case ColliderShape::Kind::Box:
    case ColliderShape::Kind::Wedge:
      pose.shape.size *= s;
      break;
    case ColliderShape::Kind::Sphere:
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      pose.shape.radius *= std::max({s.x, s.y, s.z});
      break;
    case ColliderShape::Kind::Capsule:
      pose.shape.radius *= std::max(s.x, s.z);
      pose.shape.height *= s.y;
      break;
  }
  return pose;
}

void BoxCollider::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<BoxCollider>("BoxCollider");
  AddColliderFields(b).Field("size", &BoxCollider::size, engine::limits::kSize);
}

void SphereCollider::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<SphereCollider>("SphereCollider");
  AddColliderFields(b).Field("radius", &SphereCollider::radius, engine::limits::kSize);
}

void CapsuleCollider::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<CapsuleCollider>("CapsuleCollider");
  AddColliderFields(b)
      .Field("radius", &CapsuleCollider::radius, engine::limits::kSize)
      .Field("height", &CapsuleCollider::height, engine::limits::kSize);
}

namespace bullet {

std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(glm::max(shape.size * 0.5f, engine::Vec3(1e-3f))));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(shape.radius, 1e-3f));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(shape.radius, 1e-3f);
      // Bullet wants the length between the cap centres: height 2 with radius 0.5 gives 1. A
      // capsule shorter than its two caps becomes a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, shape.height - 2 * r));
    }
    case ColliderShape::Kind::Wedge: {
      const engine::Vec3 h = shape.size * 0.5f;
      const float rise = std::max(shape.size.y, 1e-3f);
      auto hull = std::make_unique<btConvexHullShape>();
      for (float x : {-h.x, h.x}) {
        // Three corners per side, with the origin at the middle of the base, matching the wedge
        // position in ColliderPose. Passing false puts off the bounds until all six points are in,
        // hence the recalcLocalAabb below.
        hull->addPoint(btVector3(x, 0, -h.z), false);
        hull->addPoint(btVector3(x, 0, h.z), false);
        hull->addPoint(btVector3(x, rise, h.z), false);
      }
      hull->recalcLocalAabb();
      // A hull's margin grows it outwards; level geometry should be the size it says.
      hull->setMargin(0.001f);
      return hull;
    }
  }
  return nullptr;
}

bool Closest(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
             const btTransform& tb, ClosestPoints& out) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  // Without a result, out keeps its old contents, so callers must check the return value before
  // reading it.
  if (!result.m_hasResult) return false;
  out.distance = result.m_distance;
  out.normal = FromBt(result.m_normalOnBInWorld);
  out.pointOnB = FromBt(result.m_pointInWorld);
  return true;
}

}  // namespace bullet
}  // namespace physics

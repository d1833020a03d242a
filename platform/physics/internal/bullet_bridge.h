#pragma once
// Private to the physics module: conversions between engine and Bullet types, the shapes
// made from ColliderShape, and the closest-points query every overlap test uses.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/physics/collider.h"

namespace physics::bullet {

inline btVector3 ToBt(engine::Vec3 v) {
  return {v.x, v.y, v.z};
}
inline engine::Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(engine::Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(engine::Vec3 position, engine::Quat rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// A Bullet shape for a collider pose's shape (sizes already scaled). Wedges are convex
// hulls around their base middle.
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape);

struct ClosestPoints {
  float distance = 0;      // negative when the shapes overlap
  engine::Vec3 normal{0};  // from b towards a
  engine::Vec3 pointOnB{0};
};
// Distance between two convex shapes (margins included); false when GJK gives no answer.
bool Closest(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
             const btTransform& tb, ClosestPoints& out);

}  // namespace physics::bullet

namespace physics {

struct Collider::Body {
  std::unique_ptr<btConvexShape> shape;
  std::unique_ptr<btCollisionObject> object;
  ColliderPose pose;  // where the Bullet object is, and the scaled shape `shape` was made for
};

}  // namespace physics

namespace physics::bullet {

// The collider a Bullet object stands for.
inline Collider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

}  // namespace physics::bullet

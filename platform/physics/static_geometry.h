#pragma once
// Static level geometry: boxes, ramps and floors that make up a level. They are
// colliders on their object's layer that never move, and the navigation mesh is built
// from them when a scene is activated.

#include <vector>

#include "platform/physics/collider.h"

namespace physics {

class StaticGeometry : public Collider {
 public:
  bool isStatic() const override { return true; }
};

// A solid box of `size` centred on the object (plus `center`).
class StaticBox final : public StaticGeometry {
 public:
  engine::Vec3 size{1};
  ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 0, 0}; }
  static void Register(engine::TypeRegistry& registry);
};

// A wedge standing on the object's origin: `size` x is its width, z its length along the
// object's forward axis, y its rise from the low edge (back) to the high edge (front).
class StaticRamp final : public StaticGeometry {
 public:
  engine::Vec3 size{2, 1, 4};
  ColliderShape shape() const override { return {ColliderShape::Kind::Wedge, size, 0, 0}; }
  static void Register(engine::TypeRegistry& registry);
};

// A slab whose top face lies at the object's origin: `size` is its extent along x and z.
class StaticFloor final : public StaticGeometry {
 public:
  engine::Vec2 size{10, 10};
  float thickness = 0.5f;
  ColliderShape shape() const override {
    return {ColliderShape::Kind::Box, engine::Vec3(size.x, thickness, size.y), 0, 0};
  }
  ColliderPose worldPose() const override;
  static void Register(engine::TypeRegistry& registry);
};

// Triangles of a box or wedge pose, in world space, each wound so that
// cross(b - a, c - a) points out of the solid. Spheres and capsules add nothing.
void AppendTriangles(const ColliderPose& pose, std::vector<engine::Vec3>& vertices,
                     std::vector<int>& indices);

}  // namespace physics

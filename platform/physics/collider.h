#pragma once
// Colliders: the solids of scene objects that ray casts, overlaps, contacts and triggers
// see. A collider is in the physics world while it is enabled on an active object, so an
// inactive object is never hit and reports nothing. Moving colliders follow their
// object's transform at every fixed physics step.

#include <memory>

#include "platform/core/codec.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace physics {

class PhysicsWorld;

// The solid a collider stands for, in the collider's local space before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Wedge };
  Kind kind = Kind::Box;
  // Box: full extents. Wedge: x width, y rise, z length; the sloped face rises from the
  // low edge at -z/2 (height 0) to the high edge at +z/2 (height y).
  engine::Vec3 size{1};
  float radius = 0.5f;  // Sphere, Capsule
  float height = 2;     // Capsule: end to end along local y, caps included
  bool operator==(const ColliderShape&) const = default;
};

// Where a collider's solid is in the world, with the object's scale folded into the shape.
struct ColliderPose {
  engine::Vec3 position{
      0};  // centre of the shape (box, sphere, capsule); wedge: middle of its base
  engine::Quat rotation{1, 0, 0, 0};
  ColliderShape shape;
};

class Collider : public engine::Component {
 public:
  bool isTrigger = false;
  engine::Vec3 center{0};  // offset of the shape from the object's origin, in local space

  ~Collider() override;

  virtual ColliderShape shape() const = 0;
  // Level geometry is posed once when it joins the world and never follows its object.
  virtual bool isStatic() const { return false; }
  virtual ColliderPose worldPose() const;
  bool ContainsPoint(engine::Vec3 world) const;
  bool inWorld() const { return world_ != nullptr; }

 protected:
  Collider();  // out of line: the Bullet handles are an incomplete type here
  void OnEnabled() override;
  void OnDisabled() override;

  template <class C>
  static engine::TypeBuilder<C>& AddColliderFields(engine::TypeBuilder<C>& builder) {
    builder.template Field<bool>("isTrigger", &C::isTrigger);
    builder.template Field<engine::Vec3>("center", &C::center);
    return builder;
  }

 private:
  friend class PhysicsWorld;
  struct Body;  // the Bullet objects, owned here, added to the world by PhysicsWorld
  std::unique_ptr<Body> body_;
  PhysicsWorld* world_ = nullptr;
  int worldSlot_ = -1;   // index in the world's list of colliders
  int movingSlot_ = -1;  // index in its list of moving colliders; -1 for level geometry
};

class BoxCollider final : public Collider {
 public:
  engine::Vec3 size{1};
  ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 0, 0}; }
  static void Register(engine::TypeRegistry& registry);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override {
    return {ColliderShape::Kind::Sphere, engine::Vec3(0), radius, 0};
  }
  static void Register(engine::TypeRegistry& registry);
};

// Upright along the object's local y axis.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  ColliderShape shape() const override {
    return {ColliderShape::Kind::Capsule, engine::Vec3(0), radius, height};
  }
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace physics

#pragma once
// The character capsule mover: an upright capsule that moves by collide-and-slide. Each
// Move sweeps the capsule with Bullet convex sweeps, stops a skin's width short of what
// it hits, slides the rest of the motion along the planes it met (up to five times),
// steps up small ledges, refuses slopes steeper than the limit and ends with a probe for
// the ground. It is also a collider of its own, so enemies touch it and it enters
// trigger volumes. The capsule stays upright whatever the object's rotation and ignores
// the object's scale.

#include "platform/physics/collider.h"
#include "platform/physics/layers.h"

namespace physics {

enum CollisionFlags : unsigned {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterCapsule final : public Collider {
 public:
  float height = 2;  // end to end, caps included; writable (crouch, prone)
  float radius = 0.5f;
  float skinWidth = 0.01f;  // gap kept between the capsule and what it touches
  float stepOffset = 0.3f;  // highest ledge it walks up
  float slopeLimit = 45;    // degrees; steeper surfaces are walls
  int collisionMask = -1;   // layers that stop it (every layer)
  // Farthest a moving collider pressing in pushes the capsule in one Move: under half
  // the thinnest wall, so walls always push it back out on the side it came from.
  static constexpr float kMovingPushPerMove = 0.08f;
  // `center` (inherited) is the capsule's centre relative to the object; writable.

  ColliderShape shape() const override {
    return {ColliderShape::Kind::Capsule, engine::Vec3(0), radius, height};
  }
  ColliderPose worldPose() const override;

  // Moves the object by `motion` as far as the level lets it; returns CollisionFlags of
  // what the capsule touched on the way.
  unsigned Move(engine::Vec3 motion);
  bool isGrounded() const { return grounded_; }
  unsigned collisionFlags() const { return flags_; }

  static void Register(engine::TypeRegistry& registry);

 private:
  enum class Pass { Up, Side, Down };
  struct SlideResult {
    engine::Vec3 position{0};
    unsigned flags = 0;
    bool landed = false;  // the down pass came to rest on walkable ground
  };
  SlideResult Slide(engine::Vec3 from, engine::Vec3 motion, Pass pass) const;
  SlideResult Attempt(engine::Vec3 from, engine::Vec3 motion, float step) const;
  bool Walkable(engine::Vec3 normal) const;
  bool ProbeGround(engine::Vec3 centre) const;

  bool grounded_ = false;
  unsigned flags_ = 0;
};

}  // namespace physics

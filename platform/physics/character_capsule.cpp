#include "platform/physics/character_capsule.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace physics {

using engine::Vec3;

namespace {
constexpr int kMaxSlides = 5;
constexpr float kEpsilon = 1e-6f;
}  // namespace

void CharacterCapsule::Register(engine::TypeRegistry& registry) {
  registry.Component<CharacterCapsule>("CharacterCapsule")
      .Field<Vec3>("center", &CharacterCapsule::center)
      .Field("height", &CharacterCapsule::height, engine::limits::kSize)
      .Field("radius", &CharacterCapsule::radius, engine::limits::kSize)
      .Field("skinWidth", &CharacterCapsule::skinWidth, engine::limits::kSize)
      .Field("stepOffset", &CharacterCapsule::stepOffset)
      .Field("slopeLimit", &CharacterCapsule::slopeLimit)
      .Field("collisionMask", &CharacterCapsule::collisionMask);
}

ColliderPose CharacterCapsule::worldPose() const {
  ColliderPose pose;
  pose.position = transform().position() + transform().rotation() * center;
  pose.shape = shape();
  return pose;
}

bool CharacterCapsule::Walkable(Vec3 normal) const {
  return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))) - 1e-4f;
}

CharacterCapsule::SlideResult CharacterCapsule::Slide(Vec3 from, Vec3 motion, Pass pass) const {
  const PhysicsWorld& world = *PhysicsWorld::Of(engine());
  const LayerMask mask = static_cast<LayerMask>(collisionMask);
  const float halfSegment = std::max(0.0f, height * 0.5f - radius);
  SlideResult result;
  Vec3 pos = from;
  Vec3 remaining = motion;
  Vec3 planes[3];
  int planeCount = 0;
  for (int i = 0; i < kMaxSlides; ++i) {
    const float length = glm::length(remaining);
    if (length < kEpsilon) break;
    const Vec3 dir = remaining / length;
    // Sweep a skin further than the motion so that the capsule never ends closer than a
    // skin's width to what lies ahead.
    auto hit =
        world.SweepCapsule(radius, height, pos, pos + dir * (length + skinWidth), mask, &object());
    if (!hit) {
      pos += remaining;
      break;
    }
    const float travel = std::clamp(hit->fraction * (length + skinWidth) - skinWidth, 0.0f, length);
    pos += dir * travel;
    if (hit->point.y < pos.y - halfSegment)
      result.flags |= kCollidedBelow;
    else if (hit->point.y > pos.y + halfSegment)
      result.flags |= kCollidedAbove;
    else
      result.flags |= kCollidedSides;

    Vec3 n = hit->normal;
    const bool walkable = Walkable(n);
    if (pass == Pass::Up) break;  // a ceiling ends a climb; sliding along it would drift
    if (pass == Pass::Down && walkable) {
      result.landed = true;
      break;
    }
    if (pass == Pass::Side && !walkable) {
      // A steep surface is a wall: it may only turn the motion, never lift it.
      n = engine::SafeNormalize(Vec3(n.x, 0, n.z));
      if (glm::dot(n, n) < 0.5f) break;
    }
    Vec3 leftover = dir * (length - travel);
    if (planeCount < 3) planes[planeCount++] = n;
    if (planeCount == 1) {
      leftover -= n * glm::dot(leftover, n);
    } else if (planeCount == 2) {
      const Vec3 crease = engine::SafeNormalize(glm::cross(planes[0], planes[1]));
      leftover = crease * glm::dot(leftover, crease);
    } else {
      leftover = Vec3(0);
    }
    // Never turn back against the requested motion: that is how capsules jitter in corners.
    if (glm::dot(leftover, motion) <= kEpsilon) break;
    remaining = leftover;
  }
  result.position = pos;
  return result;
}

CharacterCapsule::SlideResult CharacterCapsule::Attempt(Vec3 from, Vec3 motion, float step) const {
  SlideResult total;
  Vec3 pos = from;
  const float rise = std::max(motion.y, 0.0f);
  if (rise + step > 0) {
    SlideResult up = Slide(pos, Vec3(0, rise + step, 0), Pass::Up);
    total.flags |= up.flags;
    pos = up.position;
  }
  const float climbedStep = std::max(0.0f, pos.y - from.y - rise);
  SlideResult side = Slide(pos, Vec3(motion.x, 0, motion.z), Pass::Side);
  total.flags |= side.flags;
  pos = side.position;
  const float drop = std::max(-motion.y, 0.0f) + climbedStep;
  if (drop > 0) {
    SlideResult down = Slide(pos, Vec3(0, -drop, 0), Pass::Down);
    total.flags |= down.flags;
    total.landed = down.landed;
    pos = down.position;
  }
  total.position = pos;
  return total;
}

bool CharacterCapsule::ProbeGround(Vec3 centre) const {
  const PhysicsWorld& world = *PhysicsWorld::Of(engine());
  const float reach = skinWidth * 2 + 0.02f;
  auto hit = world.SweepCapsule(radius, height, centre, centre - Vec3(0, reach, 0),
                                static_cast<LayerMask>(collisionMask), &object());
  return hit && Walkable(hit->normal);
}

unsigned CharacterCapsule::Move(Vec3 motion) {
  PhysicsWorld* world = PhysicsWorld::Of(engine());
  if (!world || !inWorld()) {
    // Not in a physics world (hidden, or no world installed): nothing to collide with.
    transform().SetPosition(transform().position() + motion);
    flags_ = kCollidedNone;
    grounded_ = false;
    return flags_;
  }
  const Vec3 start = worldPose().position;
  // Something moved into the capsule (an enemy, a taller capsule after standing up):
  // step out first, or every sweep would start stuck.
  // An enemy's push is limited per move, so the push out of a wall it led into always
  // starts on the near side of the wall.
  const Vec3 free = start + world->CapsuleDepenetration(radius, height, start,
                                                        static_cast<LayerMask>(collisionMask),
                                                        &object(), kMovingPushPerMove);

  const bool moving = motion.x * motion.x + motion.z * motion.z > kEpsilon * kEpsilon;
  const float step = grounded_ && moving ? std::max(stepOffset, 0.0f) : 0.0f;
  SlideResult result = Attempt(free, motion, step);
  if (step > 0 && !result.landed && result.position.y > free.y + 1e-4f) {
    // The step led nowhere walkable (a steep slope, a ledge too high): move without it.
    result = Attempt(free, motion, 0);
  }
  transform().SetPosition(transform().position() + (result.position - start));
  flags_ = result.flags;
  grounded_ = result.landed || ProbeGround(result.position);
  world->UpdatePose(*this);
  return flags_;
}

}  // namespace physics

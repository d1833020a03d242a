#pragma once
// An agent of the crowd: while enabled on an active object it walks its object along the
// navigation mesh to its destination, steering around other agents, and turns the object
// to face where it goes. Its colliders move with the object. Hiding the object takes it
// out of the crowd; showing it again puts it back wherever the object was placed.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace nav {

class NavWorld;

class NavAgent final : public engine::Component {
 public:
  float speed = 3.5f;        // units per second
  float acceleration = 8;    // units per second squared
  float angularSpeed = 360;  // degrees per second the object turns towards its motion
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;  // height of the object's origin above the mesh
  // A new destination within this distance of the last one keeps the current path: the
  // game sets the destination every frame, and every re-plan is a path search.
  float repathDistance = 0.5f;
  // Stops this far (horizontally) short of the destination, facing it. The crowd knows
  // nothing of colliders, so an agent that chases a character walks into its capsule
  // unless it stops at arm's length; 0 walks onto the destination itself.
  float stoppingDistance = 0;

  // Heads for `target` (an unreachable one: the nearest reachable point). False when the
  // agent is not on a mesh or the target is nowhere near one.
  bool SetDestination(engine::Vec3 target);
  void ResetPath();
  engine::Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  engine::Vec3 velocity() const { return velocity_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class NavWorld;
  NavWorld* world_ = nullptr;
  int crowdIndex_ = -1;
  int worldSlot_ = -1;  // index in the world's list of agents while joined
  engine::Vec3 destination_{0};
  engine::Vec3 aim_{0};     // the point asked of the crowd: the destination, or short of it
  engine::Vec3 latest_{0};  // the last target given, also when it kept the path (facing)
  bool hasDestination_ = false;
  engine::Vec3 placed_{0};  // where the crowd last put the object
  engine::Vec3 velocity_{0};
  // The parameters the crowd has, to notice changes of the public fields.
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace nav

/*
 * Connects an agent to the navigation world: enabling joins it, disabling leaves it, and a
 * destination is passed on as a path request once the agent is on a mesh.
 */
#include "platform/nav/nav_agent.h"

#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_world.h"

namespace nav {

void NavAgent::Register(engine::TypeRegistry& registry) {
  registry.Component<NavAgent>("NavAgent")
      .Field("speed", &NavAgent::speed, engine::limits::kSpeed)
      .Field("acceleration", &NavAgent::acceleration, engine::limits::kSpeed)
      .Field("angularSpeed", &NavAgent::angularSpeed, engine::limits::kAngularSpeed)
      .Field("radius", &NavAgent::radius, engine::limits::kSize)
      .Field("height", &NavAgent::height, engine::limits::kSize)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Field("repathDistance", &NavAgent::repathDistance)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Method("ResetPath", &NavAgent::ResetPath);
}

void NavAgent::OnEnabled() {
  if (NavWorld* world = NavWorld::Of(engine())) world->Join(*this);
}

void NavAgent::OnDisabled() {
  if (world_) world_->Leave(*this);
  velocity_ = engine::Vec3(0);
}

bool NavAgent::SetDestination(engine::Vec3 target) {
  latest_ = target;
  // Compares with the last accepted destination, not the last target, so small steps add up: at a
  // repathDistance of 0.5, a target creeping by 0.2 re-plans on the third step, at 0.6.
  if (hasDestination_ && isOnNavMesh() && glm::distance(target, destination_) < repathDistance)
    return true;
  destination_ = target;
  if (!isOnNavMesh()) {
    hasDestination_ = true;  // requested once the agent is on a mesh
    return false;
  }
  // A refused request clears the flag, so the next call asks again even for the same target.
  hasDestination_ = world_->Request(*this, target);
  return hasDestination_;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  if (world_) world_->Reset(*this);
}

}  // namespace nav

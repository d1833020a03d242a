/*
 * Looks up the tagged player on each activation and the navigation agent on the first frame, then
 * gives the agent the player's current position on each frame where both exist.
 */
#include "enemies/nav_test.h"

#include "platform/core/codec.h"
#include "platform/nav/nav_agent.h"

namespace enemies {

void NavTest::Register(engine::TypeRegistry& registry) {
  registry.Component<NavTest>("NavTest")
      .Field("target", &NavTest::target)
      .Field("agent", &NavTest::agent);
}

void NavTest::OnEnabled() {
  target = engine().FindWithTag("Player");
}

void NavTest::OnFirstFrame() {
  agent = object().GetComponent<nav::NavAgent>();
}

void NavTest::OnEveryFrame() {
  if (agent && target) agent->SetDestination(target->transform().position());
}

}  // namespace enemies

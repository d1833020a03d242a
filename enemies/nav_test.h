#pragma once
// A plain chase follower: a navigation agent that follows the player, with no health and
// no attacks.

#include "platform/core/engine.h"

namespace nav {
class NavAgent;
}

namespace enemies {

class NavTest final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;  // the player, found on every activation
  engine::Ref<nav::NavAgent> agent;         // on the same object, found on the first frame

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
};

}  // namespace enemies

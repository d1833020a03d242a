#pragma once
// The frame system that advances every enabled Animator after the every-frame hooks.
// Internal to the animation module; game code installs it through InstallAnimation.

#include <vector>

#include "platform/core/engine.h"

namespace engine {

class Animator;

class AnimatorSystem final : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Animation; }
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void AfterUpdate() override;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;  // in the order they were enabled
};

}  // namespace engine

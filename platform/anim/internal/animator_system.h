#pragma once
// The frame system that advances every enabled Animator after the every-frame hooks, then
// the playing playable graphs (clips pose bones; the animators only hold parameters).
// Internal to the animation module; game code installs it through InstallAnimation.

#include <vector>

#include "platform/core/engine.h"

namespace engine {

class Animator;
class PlayableGraph;

class AnimatorSystem final : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Animation; }
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void AddGraph(PlayableGraph& graph);
  void RemoveGraph(PlayableGraph& graph);
  ~AnimatorSystem() override;
  void AfterUpdate() override;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;    // in the order they were enabled
  std::vector<PlayableGraph*> graphs_;  // in the order they were made
};

}  // namespace engine

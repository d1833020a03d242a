/*
 * Advances clip playables and samples their clips onto the transforms of the target animators. A
 * graph adds itself to the AnimatorSystem when built and removes itself when destroyed, and it
 * owns the outputs and playables that it hands out by reference.
 */
#include "platform/anim/playable_graph.h"

#include <algorithm>

#include "animator_system.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"

namespace engine {

AnimationOutput::AnimationOutput(std::string name, Animator* target)
    : name_(std::move(name)), target_(target) {}

PlayableGraph::PlayableGraph(Engine& engine, std::string name)
    : name_(std::move(name)), system_(engine.Service<AnimatorSystem>()) {
  // Throws before AddGraph, so a failed construction leaves nothing registered.
  if (!system_)
    throw ProgrammingError(
        "PlayableGraph: the animation module is not installed (InstallAnimation)");
  system_->AddGraph(*this);
}

PlayableGraph::~PlayableGraph() {
  // system_ is null if the system detached first.
  if (system_) system_->RemoveGraph(*this);
}

// Held through unique_ptr so the returned reference survives growth of the vector. Plain new is
// needed because make_unique cannot reach the private constructor.
AnimationOutput& PlayableGraph::AddAnimationOutput(std::string name, Animator* target) {
  outputs_.push_back(
      std::unique_ptr<AnimationOutput>(new AnimationOutput(std::move(name), target)));
  return *outputs_.back();
}

ClipPlayable& PlayableGraph::AddClipPlayable(const AnimationClip* clip) {
  playables_.push_back(std::unique_ptr<ClipPlayable>(new ClipPlayable(clip)));
  return *playables_.back();
}

void PlayableGraph::Evaluate(const Time& time) {
  const double dt =
      mode_ == GraphTimeMode::ScaledGameTime ? time.deltaTime : time.unscaledDeltaTime;
  // Times advance in a pass of their own, so a playable feeding two outputs moves once per frame.
  for (const auto& playable : playables_) {
    const bool connected = std::any_of(outputs_.begin(), outputs_.end(), [&](const auto& o) {
      return o->source() == playable.get();
    });
    // Stops exactly on the duration: 0.95 plus 0.1 with a duration of 1 gives 1. A finished
    // playable is still sampled below and holds its last pose.
    if (connected && !playable->isDone())
      playable->time_ = std::min(playable->time_ + dt, playable->duration_);
  }
  for (const auto& output : outputs_) {
    Animator* target = output->target();
    ClipPlayable* source = output->source();
    // A disabled target is not posed, though its playable's time has already moved on.
    if (!target || !source || !source->clip() || !target->isActiveAndEnabled()) continue;
    source->clip()->Sample(target->transform(), static_cast<float>(source->time()));
  }
}

}  // namespace engine

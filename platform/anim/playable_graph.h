#pragma once
// A playable graph: animation outputs bound to animators, each fed by one clip playable,
// advanced once a frame (after the every-frame hooks, right after the animators) in scaled
// or unscaled time while the graph plays. The camera controller plays engine clips on the
// camera bone through one.
//
// The graph is an RAII handle owned by whoever made it: destroying it removes it from the
// frame; its outputs and playables live exactly as long as the graph.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class AnimationClip;
class Animator;
class AnimatorSystem;

enum class GraphTimeMode { ScaledGameTime, UnscaledGameTime };

class ClipPlayable {
 public:
  const AnimationClip* clip() const { return clip_; }
  double time() const { return time_; }
  void SetTime(double seconds) { time_ = seconds; }
  // Once the time reaches the duration the playable is done and stops advancing;
  // infinite by default.
  void SetDuration(double seconds) { duration_ = seconds; }
  double duration() const { return duration_; }
  bool isDone() const { return time_ >= duration_; }

 private:
  friend class PlayableGraph;
  explicit ClipPlayable(const AnimationClip* clip) : clip_(clip) {}
  const AnimationClip* clip_;
  double time_ = 0;
  double duration_ = 1e300;
};

class AnimationOutput {
 public:
  const std::string& name() const { return name_; }
  Animator* target() const { return target_.Get(); }
  ClipPlayable* source() const { return source_; }
  // The playable whose clip poses the target's bones; null stops posing them.
  void SetSource(ClipPlayable* playable) { source_ = playable; }

 private:
  friend class PlayableGraph;
  AnimationOutput(std::string name, Animator* target);
  std::string name_;
  Ref<Animator> target_;
  ClipPlayable* source_ = nullptr;
};

class PlayableGraph {
 public:
  // The engine must have the animation module installed (InstallAnimation).
  PlayableGraph(Engine& engine, std::string name);
  ~PlayableGraph();
  PlayableGraph(const PlayableGraph&) = delete;
  PlayableGraph& operator=(const PlayableGraph&) = delete;

  const std::string& name() const { return name_; }
  AnimationOutput& AddAnimationOutput(std::string name, Animator* target);
  ClipPlayable& AddClipPlayable(const AnimationClip* clip);
  const std::vector<std::unique_ptr<AnimationOutput>>& outputs() const { return outputs_; }

  void SetTimeMode(GraphTimeMode mode) { mode_ = mode; }
  GraphTimeMode timeMode() const { return mode_; }
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  // One frame: advances every connected playable by the frame time of the graph's mode
  // and poses the bones of every enabled target. The frame system calls it.
  void Evaluate(const Time& time);
  // The animation system is going away before the graph (the engine shuts down).
  void DetachFromSystem() { system_ = nullptr; }

 private:
  std::string name_;
  AnimatorSystem* system_;
  GraphTimeMode mode_ = GraphTimeMode::ScaledGameTime;
  bool playing_ = false;
  std::vector<std::unique_ptr<AnimationOutput>> outputs_;
  std::vector<std::unique_ptr<ClipPlayable>> playables_;
};

}  // namespace engine

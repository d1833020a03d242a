#pragma once
// Plays an AnimatorController on a scene object: parameter values, and per layer the
// current state, its normalised time and an optional cross-fade to a next state.
//
// Advancing: every enabled animator advances by the scaled frame time times `speed` once a
// frame, after every component's every-frame hook and before the scheduled calls (the
// animation system's AfterUpdate), so values written in every-frame hooks are seen in the
// same frame and curve-driven parameters are ready for the after-frame hooks. It never
// depends on rendering. InstallAnimation (anim_module.h) must have run on the engine.
//
// A float parameter that the curves of a layer drive belongs to the animator: each advance
// writes it from the current state's curve, or its default while the current state has
// no curve for it; a value written from code lasts until the next advance.
//
// Unknown identifiers, wrong parameter kinds and a missing controller are logged once per
// identifier and otherwise ignored (getters answer 0 / false): a content slip must not
// stop the game every frame.

#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace engine {

class AnimatorSystem;
class TypeRegistry;

class Animator final : public Component {
 public:
  float speed = 1;  // multiplier on the frame time; 0 freezes the animator

  AnimatorController* controller() const { return controller_; }
  // Replaces the controller at run time; parameters and layers start from its defaults.
  void SetController(AnimatorController* controller);

  bool HasParameter(int id) const;
  float GetFloat(int id) const;
  bool GetBool(int id) const;
  void SetFloat(int id, float value);
  void SetBool(int id, bool value);
  // By name: the same, and a log line names what is missing.
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);

  // For a caller that reads the same few floats every frame of a crowd: look a
  // parameter's position up once (-1, logged like an unknown name, when the controller
  // has no such float), then read it by position without a lookup. A position holds
  // while controller() stays the same; GetFloatAt answers 0 for one that is out of range.
  int FloatIndex(int id) const;
  float GetFloatAt(int index) const;

  // Starts a state at once at `normalizedTime` (0 = its start), ending any cross-fade.
  // Layer -1 picks the first layer that has the state.
  void Play(int stateId, int layer = -1, float normalizedTime = 0);
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  // Blends from the current state to another over `normalizedDuration` times the current
  // state's length; the new state starts at `normalizedOffset`. A cross-fade that starts
  // during another one continues from that one's destination.
  void CrossFade(int stateId, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedOffset = 0);

  // The state playing on a layer (the source while a cross-fade runs); 0 when none.
  int CurrentState(int layer = 0) const;
  // Normalised time of the current state: 1 is the end of one pass; a looping state keeps
  // counting (2.5 is half-way through its third pass), one that does not loop holds at 1.
  float NormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  // The destination of a running cross-fade, 0 when none; and the blend weight, 0..1.
  int NextState(int layer = 0) const;
  float TransitionWeight(int layer = 0) const;

  // Back to the controller's defaults: every parameter, every layer at its default state
  // at time 0, no cross-fade.
  void Rebind();

  // Advances by `dt` seconds (before `speed`): first starts a due transition of each
  // layer's state, then moves the states on and writes curve-driven parameters. The
  // animation system calls it each frame.
  void Update(float dt);

  static void Register(TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  struct LayerPlayback {
    int state = -1;
    float time = 0;  // normalised
    int next = -1;
    float nextTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
  };

  void EnsureBound() const;
  // `name` only improves the log line; it may be empty.
  int ParameterIndex(int id, AnimatorParameterKind kind, std::string_view name) const;
  // Resolves a state on a layer (or on the first layer that has it for -1); false when none.
  bool ResolveState(int stateId, std::string_view name, int& layer, int& state) const;
  void PlayResolved(int layer, int state, float normalizedTime);
  void CrossFadeResolved(int layer, int state, float normalizedDuration, float normalizedOffset);
  const AnimatorState* StateAt(int layer, int state) const;   // null for -1
  const AnimatorState& StateRef(int layer, int state) const;  // a resolved state
  void AdvanceState(int layer, int& state, float& time, float dt) const;
  void DriveCurves(int layer, const LayerPlayback& playback);
  bool Holds(const AnimatorCondition& condition) const;
  // Starts the first transition of the current state whose conditions hold.
  void StartDueTransition(int layer);
  void Warn(int id, std::string_view name, std::string_view what) const;

  AnimatorController* controller_ = nullptr;
  // Runtime state is bound lazily so that a getter called before this component's
  // creation (by a neighbour's hook) already sees the controller's defaults.
  mutable const AnimatorController* bound_ = nullptr;
  mutable bool bindDone_ = false;
  mutable std::vector<float> values_;  // bools as 0 / 1
  mutable std::vector<LayerPlayback> layers_;
  mutable std::unordered_set<int> warned_;
  AnimatorSystem* system_ = nullptr;
};

}  // namespace engine

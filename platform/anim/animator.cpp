/*
 * Runs layered state machines: once per frame AnimatorSystem advances the enabled animators, then
 * evaluates the graphs that are playing. An Animator holds one float per controller parameter and
 * one playback per layer, both built by EnsureBound, which the public queries and commands reach
 * before they touch them. Play and CrossFade turn an id or name into layer and state indices;
 * Update then starts due transitions, moves the times, ends fades and writes the parameters driven
 * by curves. State times are normalized, so 1 is the end of a state whatever its length.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animator_system.h"
#include "platform/anim/playable_graph.h"
#include "platform/core/codec.h"

namespace engine {

// Listed at most once, since a second entry would advance the animator twice per frame.
void AnimatorSystem::Add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}

void AnimatorSystem::AddGraph(PlayableGraph& graph) {
  graphs_.push_back(&graph);
}

void AnimatorSystem::RemoveGraph(PlayableGraph& graph) {
  graphs_.erase(std::remove(graphs_.begin(), graphs_.end(), &graph), graphs_.end());
}

// The graphs are not owned here and may live on, so each is told to let go of the system.
AnimatorSystem::~AnimatorSystem() {
  for (PlayableGraph* graph : graphs_) graph->DetachFromSystem();
}

void AnimatorSystem::AfterUpdate() {
  // Update and Evaluate run no game code, so the lists cannot change while they are walked.
  const float dt = engine_.time().deltaTime;
  // Animators go first, so a graph evaluated afterwards meets parameters that are already
  // advanced.
  for (Animator* a : animators_) a->Update(dt);
  for (PlayableGraph* graph : graphs_)
    if (graph->isPlaying()) graph->Evaluate(engine_.time());
}

void Animator::Register(TypeRegistry& registry) {
  registry.Component<Animator>("Animator")
      .Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed)
      .Method("Rebind", &Animator::Rebind);
}

void Animator::OnEnabled() {
  system_ = engine().Service<AnimatorSystem>();
  if (!system_)
    throw ProgrammingError("Animator on '" + object().Path() +
                           "': the animation module is not installed (InstallAnimation)");
  system_->Add(*this);
}

void Animator::OnDisabled() {
  // Null when OnEnabled threw or never ran, and then there is nothing to leave.
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

// Only marks the binding as stale; the next EnsureBound rebuilds it, so parameter values and layer
// positions start over. Forgetting the warnings lets the new controller report its own gaps.
void Animator::SetController(AnimatorController* controller) {
  controller_ = controller;
  bindDone_ = false;
  warned_.clear();
}

// Const because plain queries call it too. Comparing the pointer catches a controller set through
// the registered field, and comparing the sizes catches one that gained or lost parameters or
// layers. An edit that keeps the counts needs Rebind to take effect.
void Animator::EnsureBound() const {
  if (bindDone_ && bound_ == controller_ &&
      (!controller_ || (values_.size() == controller_->parameters().size() &&
                        layers_.size() == controller_->layers().size())))
    return;
  bound_ = controller_;
  bindDone_ = true;
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  // Both kinds share one float array, with bools kept as 1 or 0, so conditions and curves can read
  // and write it by index.
  for (const AnimatorParameter& p : controller_->parameters())
    values_.push_back(p.kind == AnimatorParameterKind::Float ? p.defaultFloat
                                                             : (p.defaultBool ? 1.0f : 0.0f));
  for (const AnimatorLayer& l : controller_->layers()) {
    LayerPlayback playback;
    playback.state = l.defaultIndex;
    layers_.push_back(playback);
  }
}

// Throws away the current values and states and returns to the controller's defaults at once;
// warnings already given stay silent.
void Animator::Rebind() {
  bindDone_ = false;
  EnsureBound();
}

void Animator::Warn(int id, std::string_view name, std::string_view what) const {
  // One line per id until the controller is set anew, so a bad lookup in a per-frame call does not
  // flood the log. Parameters and states share the set: the first complaint about an id silences
  // later ones of another sort.
  if (!warned_.insert(id).second) return;
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for a short
  // literal prepended to a temporary string ("'" + std::string(name)).
  std::string line = "animator: " + object().Path() + ": ";
  line.append(what).append(" ");
  if (name.empty())
    line.append("#").append(std::to_string(id));
  else
    line.append("'").append(name).append("'");
  if (!controller_) line += " (no controller)";
  LogLine(line);
}

// Yields -1 for an unknown id as well as for the wrong kind; the getters turn that into 0 or false
// and the setters do nothing.
int Animator::ParameterIndex(int id, AnimatorParameterKind kind, std::string_view name) const {
  EnsureBound();
  const int index = controller_ ? controller_->FindParameter(id) : -1;
  if (index < 0) {
    Warn(id, name, "no parameter");
    return -1;
  }
  if (controller_->parameters()[static_cast<size_t>(index)].kind != kind) {
    Warn(id, name,
         kind == AnimatorParameterKind::Float ? "not a float parameter:" : "not a bool parameter:");
    return -1;
  }
  return index;
}

// Asks without logging and accepts either kind, unlike the getters.
bool Animator::HasParameter(int id) const {
  EnsureBound();
  return controller_ && controller_->FindParameter(id) >= 0;
}

float Animator::GetFloat(int id) const {
  const int i = ParameterIndex(id, AnimatorParameterKind::Float, {});
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}
int Animator::FloatIndex(int id) const {
  return ParameterIndex(id, AnimatorParameterKind::Float, {});
}
// Meant for an index from FloatIndex, which saves the lookup on each read. The index belongs to
// the controller it was asked from; after a change of controller it must be fetched again. Out of
// range reads as 0.
float Animator::GetFloatAt(int index) const {
  EnsureBound();
  return index >= 0 && static_cast<size_t>(index) < values_.size()
             ? values_[static_cast<size_t>(index)]
             : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(AnimatorId(name), AnimatorParameterKind::Float, name);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

bool Animator::GetBool(int id) const {
  const int i = ParameterIndex(id, AnimatorParameterKind::Bool, {});
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterIndex(AnimatorId(name), AnimatorParameterKind::Bool, name);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// If a layer's curves drive this parameter, the next Update overwrites the value.
void Animator::SetFloat(int id, float value) {
  const int i = ParameterIndex(id, AnimatorParameterKind::Float, {});
  if (i >= 0) values_[static_cast<size_t>(i)] = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  const int i = ParameterIndex(AnimatorId(name), AnimatorParameterKind::Float, name);
  if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

void Animator::SetBool(int id, bool value) {
  const int i = ParameterIndex(id, AnimatorParameterKind::Bool, {});
  if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  const int i = ParameterIndex(AnimatorId(name), AnimatorParameterKind::Bool, name);
  if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// On entry a layer of -1 means every layer in order, and the first one that has the state wins. On
// success layer and state hold the place found; on failure both are left as they were.
bool Animator::ResolveState(int stateId, std::string_view name, int& layer, int& state) const {
  EnsureBound();
  const int layerCount = static_cast<int>(layers_.size());
  if (layer >= layerCount || layer < -1) {
    Warn(stateId, name, "no layer " + std::to_string(layer) + " for state");
    return false;
  }
  const int first = layer < 0 ? 0 : layer;
  // Without a controller there are no layers, so last is -1 and the loop never reaches the null
  // controller.
  const int last = layer < 0 ? layerCount - 1 : layer;
  for (int l = first; l <= last; ++l) {
    const int s = controller_->FindState(l, stateId);
    if (s >= 0) {
      layer = l;
      state = s;
      return true;
    }
  }
  Warn(stateId, name, "no state");
  return false;
}

// A negative state means none, as in a playback without a running fade. The layer is not checked,
// so callers must pass a valid one.
const AnimatorState* Animator::StateAt(int layer, int state) const {
  if (!controller_ || state < 0) return nullptr;
  return &controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

const AnimatorState& Animator::StateRef(int layer, int state) const {
  return controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

void Animator::Play(int stateId, int layer, float normalizedTime) {
  int state = -1;
  if (ResolveState(stateId, {}, layer, state)) PlayResolved(layer, state, normalizedTime);
}
void Animator::Play(std::string_view name, int layer, float normalizedTime) {
  int state = -1;
  if (ResolveState(AnimatorId(name), name, layer, state))
    PlayResolved(layer, state, normalizedTime);
}

void Animator::CrossFade(int stateId, float normalizedDuration, int layer, float normalizedOffset) {
  int state = -1;
  if (ResolveState(stateId, {}, layer, state))
    CrossFadeResolved(layer, state, normalizedDuration, normalizedOffset);
}
void Animator::CrossFade(std::string_view name, float normalizedDuration, int layer,
                         float normalizedOffset) {
  int state = -1;
  if (ResolveState(AnimatorId(name), name, layer, state))
    CrossFadeResolved(layer, state, normalizedDuration, normalizedOffset);
}

namespace {
// Adding to a NaN or an infinity never makes it finite again, so such a start time would stick in
// the playback.
float FiniteOrZero(float t) {
  return std::isfinite(t) ? t : 0.0f;
}
}  // namespace

void Animator::PlayResolved(int layer, int state, float normalizedTime) {
  normalizedTime = FiniteOrZero(normalizedTime);
  LayerPlayback& p = layers_[static_cast<size_t>(layer)];
  // The full reset also drops a running cross-fade.
  p = LayerPlayback{};
  p.state = state;
  // A looping state may start beyond 1: StateSeconds later uses only the fraction, so 2.25 plays
  // like 0.25.
  p.time = StateRef(layer, state).loop ? normalizedTime : std::clamp(normalizedTime, 0.0f, 1.0f);
}

void Animator::CrossFadeResolved(int layer, int state, float normalizedDuration,
                                 float normalizedOffset) {
  normalizedOffset = FiniteOrZero(normalizedOffset);
  LayerPlayback& p = layers_[static_cast<size_t>(layer)];
  if (p.next >= 0) {  // interrupted: the half-way destination becomes the source
    p.state = p.next;
    p.time = p.nextTime;
    p.next = -1;
  }
  const AnimatorState* from = StateAt(layer, p.state);
  // The duration is a share of the source state's length: 0.25 of a 2-second state fades for 0.5
  // seconds.
  const float duration = from ? std::max(0.0f, normalizedDuration) * from->length : 0.0f;
  // With no time to fade, or no source, the switch is immediate. This also keeps fadeDuration
  // above 0 whenever next is set, which the divisions for the blend weight rely on.
  if (!(duration > 0)) {
    PlayResolved(layer, state, normalizedOffset);
    return;
  }
  p.next = state;
  p.nextTime =
      StateRef(layer, state).loop ? normalizedOffset : std::clamp(normalizedOffset, 0.0f, 1.0f);
  p.fadeElapsed = 0;
  p.fadeDuration = duration;
}

// During a cross-fade this is still the source; the destination shows up here only once the fade
// has ended. No such layer gives 0.
int Animator::CurrentState(int layer) const {
  EnsureBound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const AnimatorState* s = StateAt(layer, layers_[static_cast<size_t>(layer)].state);
  return s ? s->id : 0;
}

// Keeps counting in a looping state: 2.5 is the middle of the third pass after a start at 0.
float Animator::NormalizedTime(int layer) const {
  EnsureBound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].time;
}

// Relies on 0 standing for no state, so an actual state needs a nonzero id to be noticed.
bool Animator::IsInTransition(int layer) const {
  return NextState(layer) != 0;
}

int Animator::NextState(int layer) const {
  EnsureBound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const AnimatorState* s = StateAt(layer, layers_[static_cast<size_t>(layer)].next);
  return s ? s->id : 0;
}

float Animator::TransitionWeight(int layer) const {
  EnsureBound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const LayerPlayback& p = layers_[static_cast<size_t>(layer)];
  if (p.next < 0) return 0;
  return std::clamp(p.fadeElapsed / p.fadeDuration, 0.0f, 1.0f);
}

// Changes state and time in place, so it serves the source and the destination of a fade alike.
void Animator::AdvanceState(int layer, int& state, float& time, float dt) const {
  const AnimatorState* s = StateAt(layer, state);
  if (!s) return;
  time += dt / s->length;
  // A looping state is never handed over, and its time is not wrapped here.
  if (s->loop || time < 1) return;
  if (s->nextIndex < 0) {
    time = 1;
    return;
  }
  // Hand over, carrying the seconds that passed the end into the next state.
  const float overSeconds = (time - 1) * s->length;
  // A 2-second state at 1.1 is 0.2 seconds past its end, which is 0.4 of a 0.5-second successor.
  state = s->nextIndex;
  const AnimatorState& next = StateRef(layer, state);
  time = overSeconds / next.length;
  // At most one hand-over per call: a successor overshot in the same step waits at 1 and passes on
  // in the next call.
  if (!next.loop) time = std::min(time, 1.0f);
}

namespace {
float StateSeconds(const AnimatorState& s, float normalizedTime) {
  // Taking away the floor also works below zero: -0.25 becomes 0.75, which in a 2-second state is
  // second 1.5.
  const float t =
      s.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
  return t * s.length;
}
const AnimatorCurve* CurveFor(const AnimatorState* s, int parameterIndex) {
  if (!s) return nullptr;
  for (const AnimatorCurve& c : s->curves)
    if (c.parameterIndex == parameterIndex) return &c;
  return nullptr;
}
}  // namespace

// A parameter that curves of a layer drive belongs to that layer: every advance writes
// it, from the current state's curve or, for a state without one, the parameter's default.
// During a cross-fade it blends from the source's value to the destination's.
void Animator::DriveCurves(int layer, const LayerPlayback& p) {
  const AnimatorState* from = StateAt(layer, p.state);
  const AnimatorState* to = StateAt(layer, p.next);
  const float w = to ? std::clamp(p.fadeElapsed / p.fadeDuration, 0.0f, 1.0f) : 0.0f;
  const auto sample = [&](const AnimatorState* s, float time, int index) {
    // CurveFor accepts a null state, so a layer without a current state also falls back to the
    // default.
    if (const AnimatorCurve* c = CurveFor(s, index))
      return c->curve.Evaluate(StateSeconds(*s, time));
    return controller_->parameters()[static_cast<size_t>(index)].defaultFloat;
  };
  for (int index : controller_->layers()[static_cast<size_t>(layer)].drivenParameters) {
    const float a = sample(from, p.time, index);
    // From 0.2 towards 1.0 at a weight of 0.25 gives 0.4. Layers are driven in ascending order, so
    // a parameter listed by two of them keeps the later layer's value.
    values_[static_cast<size_t>(index)] = to ? a + (sample(to, p.nextTime, index) - a) * w : a;
  }
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const float v = values_[static_cast<size_t>(c.parameterIndex)];
  switch (c.test) {
    case AnimatorCondition::Test::IsTrue:
      return v != 0;
    case AnimatorCondition::Test::IsFalse:
      return v == 0;
    case AnimatorCondition::Test::Above:
      // Both comparisons are strict, so a value equal to the threshold satisfies neither Above nor
      // Below.
      return v > c.threshold;
    case AnimatorCondition::Test::Below:
      return v < c.threshold;
  }
  return false;
}

void Animator::StartDueTransition(int layer) {
  const LayerPlayback& p = layers_[static_cast<size_t>(layer)];
  if (p.next >= 0) return;  // a running cross-fade finishes first
  const AnimatorState* s = StateAt(layer, p.state);
  if (!s) return;
  // The order of the list is the priority: the first transition whose conditions all hold is
  // taken. One without conditions always holds and starts as soon as its turn comes.
  for (const AnimatorTransition& t : s->transitions) {
    if (std::all_of(t.when.begin(), t.when.end(),
                    [this](const AnimatorCondition& c) { return Holds(c); })) {
      CrossFadeResolved(layer, t.toIndex, t.duration, 0);
      return;
    }
  }
}

void Animator::Update(float dt) {
  EnsureBound();
  if (!controller_) return;
  // A negative speed counts as 0. Time then stands still, but transitions are still tested and
  // curves still written.
  dt *= std::max(0.0f, speed);
  for (size_t l = 0; l < layers_.size(); ++l) {
    const int layer = static_cast<int>(l);
    // Tested before the times move, so conditions see the values set since the last step, and
    // those that earlier layers' curves have just written. A fade started here already advances by
    // this frame's dt.
    StartDueTransition(layer);
    LayerPlayback& p = layers_[l];
    // The source keeps running during a fade and may itself pass on to its successor.
    AdvanceState(layer, p.state, p.time, dt);
    if (p.next >= 0) {
      AdvanceState(layer, p.next, p.nextTime, dt);
      p.fadeElapsed += dt;
      if (p.fadeElapsed >= p.fadeDuration) {
        // The destination takes over with the time it has reached, so its motion continues without
        // a restart.
        p.state = p.next;
        p.time = p.nextTime;
        p.next = -1;
        p.fadeElapsed = p.fadeDuration = 0;
      }
    }
    // Comes last so that the values match the new times; on the frame a fade ends they are wholly
    // the destination's.
    DriveCurves(layer, p);
  }
}

}  // namespace engine

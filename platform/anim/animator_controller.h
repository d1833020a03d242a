#pragma once
// The data an Animator plays: float and bool parameters with their defaults, and layers of
// named states with a length in seconds. A state may loop, may hand over to a `next` state
// when it ends, may carry curves that drive float parameters while it plays, and may
// cross-fade by itself to another state when conditions on parameters hold.
// docs/CONTENT.md describes the JSON form.
//
// Parameters and states are addressed by identifiers: AnimatorId(name), the 32-bit FNV-1a
// hash of the UTF-8 name, so an identifier is the same in every run and can be computed
// once, at compile time, as a class-wide constant.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/curve.h"
#include "platform/core/asset.h"

namespace engine {

class TypeRegistry;

constexpr int AnimatorId(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

enum class AnimatorParameterKind { Float, Bool };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
  int id = 0;  // AnimatorId(name), filled by the controller
};

// A curve over the state's own time in seconds, written to a float parameter.
struct AnimatorCurve {
  std::string parameter;
  FloatCurve curve;
  int parameterIndex = -1;  // filled by the controller
};

// One test on a parameter: a bool is true or false, a float above or below a threshold.
struct AnimatorCondition {
  enum class Test { IsTrue, IsFalse, Above, Below };
  std::string parameter;
  Test test = Test::IsTrue;
  float threshold = 0;
  int parameterIndex = -1;  // filled by the controller
};

// A cross-fade the animator starts by itself once every condition holds.
struct AnimatorTransition {
  std::string to;
  float duration = 0;  // normalised, a share of the source state's length
  std::vector<AnimatorCondition> when;
  int toIndex = -1;  // filled by the controller
};

struct AnimatorState {
  std::string name;
  float length = 1;   // seconds; normalised time 1 is the end of one pass
  bool loop = false;  // a state that does not loop holds at its end
  std::string next;   // state of the same layer that takes over when this one ends
  std::vector<AnimatorCurve> curves;
  std::vector<AnimatorTransition> transitions;  // checked in order while no cross-fade runs
  int id = 0;                                   // filled by the controller
  int nextIndex = -1;                           // filled by the controller
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  int defaultIndex = -1;              // filled by the controller; -1 for a layer without states
  std::vector<int> drivenParameters;  // filled by the controller: indices any state's curve drives
};

class AnimatorController final : public Asset {
 public:
  // Content plumbing: the loader checks the whole controller once both lists are read.
  struct ParameterList {
    std::vector<AnimatorParameter> items;
    AnimatorController* owner = nullptr;
  };
  struct LayerList {
    std::vector<AnimatorLayer> items;
    AnimatorController* owner = nullptr;
  };

  AnimatorController();

  const std::vector<AnimatorParameter>& parameters() const { return parameters_.items; }
  const std::vector<AnimatorLayer>& layers() const { return layers_.items; }
  // Index into parameters(), or -1.
  int FindParameter(int id) const;
  // Index into layers()[layer].states, or -1 (also for a layer that does not exist).
  int FindState(int layer, int id) const;

  // Building in code (tests, tools). Each throws std::invalid_argument, leaving the
  // controller unchanged, when the result would be inconsistent.
  void AddFloat(std::string name, float defaultValue = 0);
  void AddBool(std::string name, bool defaultValue = false);
  int AddLayer(std::string name);  // returns the layer index
  void AddState(int layer, AnimatorState state);

  // Checks names, identifiers and references and rebuilds the lookups; throws
  // std::invalid_argument with the reason.
  void Compile();

  static void Register(TypeRegistry& registry);

 private:
  template <class Edit>
  void EditChecked(Edit edit);

  ParameterList parameters_;
  LayerList layers_;
  std::unordered_map<int, int> parameterIndex_;
  std::vector<std::unordered_map<int, int>> stateIndex_;
};

}  // namespace engine

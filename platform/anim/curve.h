#pragma once
// A float curve over time: keys with a value and in/out tangents, evaluated by cubic
// Hermite interpolation between neighbouring keys and held flat outside them (the first
// key's value before it, the last key's after it). Tuning curves of the game
// (acceleration, slide speed, eases, camera shakes) are content data of this kind.
//
// Content form: {"keys": [[time, value, inTangent, outTangent], ...]}; a key may also be
// written {"time": t, "value": v, "in": a, "out": b} (tangents default to 0). null is the
// empty curve. Key times must increase strictly.

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

class LoadContext;
class DumpContext;
template <class T>
struct Codec;

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per second)
  float outTangent = 0;  // slope leaving the key
};

class FloatCurve {
 public:
  FloatCurve() = default;
  // Throws std::invalid_argument when times do not increase strictly or a number is not
  // finite.
  explicit FloatCurve(std::vector<CurveKey> keys);

  // A straight line between two keys (both tangents are the line's slope).
  static FloatCurve Linear(float startTime, float startValue, float endTime, float endValue);
  static FloatCurve Constant(float value, float startTime = 0, float endTime = 1);

  // 0 for an empty curve; NaN is treated as a time before the first key.
  float Evaluate(float time) const;
  float operator()(float time) const { return Evaluate(time); }
  // Time of the last key; 0 for an empty curve.
  float LastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<CurveKey> keys_;
};

template <>
struct Codec<FloatCurve> {
  static void Load(const nlohmann::json& j, FloatCurve& curve, LoadContext& ctx);
  static nlohmann::json Dump(const FloatCurve& curve, DumpContext& ctx);
};

}  // namespace engine

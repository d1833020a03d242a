#pragma once
// Small numeric helpers shared by the character, the camera and the demo menu: the
// per-frame factor of an exponential approach, a float comparison with a relative
// tolerance, eased blends and a three-axis curve.

#include <cstdint>

#include "platform/anim/curve.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

// 1 - e^(-rate * dt): the share of the remaining distance covered this frame by
// value += (target - value) * factor. Not clamped; callers clamp to [0, 1].
float ExpBlendFactor(float rate, float dt);

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float): equal up to float noise,
// relative for large values and down to the denormal range near zero.
bool NearlyEqual(float a, float b);

enum class EaseKind : int32_t { Linear = 0, Sine = 1, Cubic = 2, Custom = 3 };

// How a blend moves from its start to its end: a fixed shape, or a curve over [0, 1].
struct EaseSpec {
  EaseKind kind = EaseKind::Linear;
  FloatCurve curve;  // used by Custom; empty means "no curve" (the blend is then linear)
};

// a + (b - a) * e, with t and e clamped to [0, 1] (NaN counts as 0) and e the ease of t.
float EaseBetween(float a, float b, float t, const EaseSpec& ease);

// Three curves evaluated together at one time into a 3-vector.
struct AxisCurves {
  FloatCurve x;
  FloatCurve y;
  FloatCurve z;

  Vec3 Evaluate(float time) const { return {x.Evaluate(time), y.Evaluate(time), z.Evaluate(time)}; }
  // The latest last-key time of the three; an empty curve counts 0.
  float Length() const;
};

// EaseKind, EaseSpec and AxisCurves, so that content can set them.
void RegisterAnimHelperTypes(TypeRegistry& registry);

}  // namespace engine

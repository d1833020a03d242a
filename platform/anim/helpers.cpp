/*
 * Numeric helpers for smoothing, comparing and easing, plus the registration that lets content set
 * eases and three-axis curves.
 */
#include "platform/anim/helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/codec.h"

namespace engine {

namespace {
float Clamp01(float v) {
  return v > 0 ? std::min(v, 1.0f) : 0.0f;
}  // NaN -> 0
}  // namespace

float ExpBlendFactor(float rate, float dt) {
  // Rate 10 and dt 0.1 give about 0.632. Two half steps cover the same share as one full step, so
  // the approach does not depend on frame rate.
  return 1.0f - std::exp(-rate * dt);
}

bool NearlyEqual(float a, float b) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  // The comparison is strict, so without the tiny floor 0 would not equal 0.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny * 8);
}

float EaseBetween(float a, float b, float t, const EaseSpec& ease) {
  t = Clamp01(t);
  float e = t;
  switch (ease.kind) {
    case EaseKind::Linear:
      break;
    case EaseKind::Sine:
      e = -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
      break;
    case EaseKind::Cubic:
      if (t < 0.5f) {
        e = 4 * t * t * t;
      } else {
        // At t = 0.75, u is 0.5 and e is 0.9375.
        const float u = 2 - 2 * t;
        e = 1 - u * u * u / 2;
      }
      break;
    case EaseKind::Custom:
      if (!ease.curve.empty()) e = ease.curve.Evaluate(t);
      break;
  }
  // A custom curve may overshoot; clamping keeps the blend between a and b.
  e = Clamp01(e);
  return a + (b - a) * e;
}

float AxisCurves::Length() const {
  return std::max({x.LastKeyTime(), y.LastKeyTime(), z.LastKeyTime()});
}

void RegisterAnimHelperTypes(TypeRegistry& registry) {
  registry.Enum<EaseKind>("EaseKind", {{"Linear", 0}, {"Sine", 1}, {"Cubic", 2}, {"Custom", 3}});
  registry.Record<EaseSpec>("EaseSpec")
      .Field("kind", &EaseSpec::kind)
      .Field("curve", &EaseSpec::curve);
  registry.Record<AxisCurves>("AxisCurves")
      .Field("x", &AxisCurves::x)
      .Field("y", &AxisCurves::y)
      .Field("z", &AxisCurves::z);
}

}  // namespace engine

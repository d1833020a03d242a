#include "platform/anim/helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using engine::AxisCurves;
using engine::EaseBetween;
using engine::EaseKind;
using engine::EaseSpec;
using engine::FloatCurve;
using engine::NearlyEqual;

TEST(ExpBlendFactor, IsOneMinusExpAndLeftUnclamped) {
  EXPECT_FLOAT_EQ(engine::ExpBlendFactor(2, 0.5f), 1 - std::exp(-1.0f));
  EXPECT_EQ(engine::ExpBlendFactor(0, 0.016f), 0);  // a rate of 0 never moves
  EXPECT_EQ(engine::ExpBlendFactor(10, 0), 0);      // neither does a paused frame
  EXPECT_FLOAT_EQ(engine::ExpBlendFactor(1e4f, 1), 1);
  // Callers clamp: a negative rate gives a negative factor here.
  EXPECT_LT(engine::ExpBlendFactor(-1, 1), 0);
}

TEST(NearlyEqual, RelativeToleranceWithADenormalFloor) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float a, b;
    bool equal;
  };
  const Case cases[] = {
      {0, 0, true},
      {1, 1 + 1e-7f, true},  // within 1e-6 relative
      {1, 1.00001f, false},
      {1e6f, 1e6f + 0.5f, true},  // the tolerance grows with the values (1.0 here)
      {1e6f, 1e6f + 2, false},
      {0, 7 * tiny, true},   // below 8 times the smallest positive float
      {0, 8 * tiny, false},  // strictly less than
      {0, 1e-40f, false},
      {-1, 1, false},
      {-5, -5, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(NearlyEqual(c.b, c.a), c.equal) << "symmetric: " << c.b << " vs " << c.a;
  }
}

TEST(EaseBetween, ShapesAtTheirDefiningPoints) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    EaseKind kind;
    float t;
    float expected;  // from 0 to 10
  };
  const Case cases[] = {
      {EaseKind::Linear, 0.25f, 2.5f},
      {EaseKind::Sine, 0.25f, 10 * (1 - std::cos(pi / 4)) / 2},
      {EaseKind::Sine, 0.5f, 5},
      {EaseKind::Cubic, 0.25f, 10 * 4 * 0.25f * 0.25f * 0.25f},
      {EaseKind::Cubic, 0.5f, 5},  // the two halves meet at the middle
      {EaseKind::Cubic, 0.75f, 10 * (1 - 0.125f / 2)},
      {EaseKind::Custom, 0.3f, 3},  // no curve: t itself
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseBetween(0, 10, c.t, EaseSpec{c.kind, {}}), c.expected, 1e-5f)
        << static_cast<int>(c.kind) << " at " << c.t;
  }
}

TEST(EaseBetween, ClampsTimeAndEaseAndRunsEitherWay) {
  for (EaseKind kind : {EaseKind::Linear, EaseKind::Sine, EaseKind::Cubic, EaseKind::Custom}) {
    const EaseSpec ease{kind, {}};
    EXPECT_FLOAT_EQ(EaseBetween(2, 6, -1, ease), 2);
    EXPECT_FLOAT_EQ(EaseBetween(2, 6, 0, ease), 2);
    EXPECT_FLOAT_EQ(EaseBetween(2, 6, 1, ease), 6);
    EXPECT_FLOAT_EQ(EaseBetween(2, 6, 5, ease), 6);
    EXPECT_FLOAT_EQ(EaseBetween(2, 6, std::nanf(""), ease), 2);
    EXPECT_FLOAT_EQ(EaseBetween(10, 0, 0.5f, ease), 5);  // every built-in shape is symmetric
  }
  // A custom curve that overshoots or undershoots is clamped to the end points.
  const EaseSpec overshoot{EaseKind::Custom,
                           FloatCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}})};
  EXPECT_FLOAT_EQ(EaseBetween(0, 10, 0.5f, overshoot), 10);
  const EaseSpec under{EaseKind::Custom, FloatCurve::Linear(0, -1, 1, 0)};
  EXPECT_FLOAT_EQ(EaseBetween(0, 10, 0.5f, under), 0);
  // The curve is read on [0, 1]: a curve defined further out is sampled at the clamped t.
  const EaseSpec longCurve{EaseKind::Custom, FloatCurve::Linear(0, 0, 4, 1)};
  EXPECT_FLOAT_EQ(EaseBetween(0, 8, 2, longCurve), 2);
}

TEST(AxisCurves, EvaluatesTogetherAndMeasuresTheLongestCurve) {
  AxisCurves axes;
  axes.x = FloatCurve::Linear(0, 0, 1, 2);
  axes.z = FloatCurve::Constant(-3, 0, 0.4f);
  const engine::Vec3 v = axes.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.y, 0);  // an absent curve reads 0
  EXPECT_FLOAT_EQ(v.z, -3);
  EXPECT_FLOAT_EQ(axes.Length(), 1);
  axes.y = FloatCurve::Constant(1, 0, 2.5f);
  EXPECT_FLOAT_EQ(axes.Length(), 2.5f);
  EXPECT_FLOAT_EQ(AxisCurves{}.Length(), 0);
}

}  // namespace

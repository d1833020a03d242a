/*
 * Checks keyframe curves in two stages: first evaluation on curves built in code, then the same
 * curve types read from and dumped to JSON. The second stage registers a small asset type whose
 * fields are a curve, a set of axis curves and an ease, and loads it through the content library,
 * so parsing and error paths are tested as real content meets them.
 */
#include "platform/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/helpers.h"
#include "platform/core/codec.h"
#include "tests/anim/anim_test_support.h"

namespace {

using engine::CurveKey;
using engine::FloatCurve;

TEST(FloatCurve, HermiteBetweenKeysUsesTangentsScaledBySpan) {
  // Flat tangents give the smoothstep shape 3s^2 - 2s^3.
  const FloatCurve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // Equal values with an out tangent of 2 over a span of 2 s: h10(0.5) * span * 2 = 0.5.
  const FloatCurve bump({{0, 0, 0, 2}, {2, 0, 0, 0}});
  EXPECT_FLOAT_EQ(bump.Evaluate(1), 0.5f);
  // Tangents equal to the slope reproduce the straight line.
  const FloatCurve line = FloatCurve::Linear(1, 2, 3, 6);
  // The arguments are time, value, time, value, so the slope is (6 - 2) / (3 - 1) = 2 and 1.5
  // gives 2 + 0.5 * 2 = 3.
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3);
  EXPECT_FLOAT_EQ(line.Evaluate(2.9f), 5.8f);
}

TEST(FloatCurve, HitsKeysExactlyAndHoldsOutsideThem) {
  // The middle key arrives with tangent 3 and leaves with -3, yet its value must still be hit
  // exactly.
  const FloatCurve c({{0, 1, 0, 0}, {0.5f, 4, 3, -3}, {2, -1, 0, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(0), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 4);
  EXPECT_FLOAT_EQ(c.Evaluate(2), -1);
  EXPECT_FLOAT_EQ(c.Evaluate(-10), 1);  // first key's value before it, whatever its tangent
  EXPECT_FLOAT_EQ(c.Evaluate(99), -1);
  EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), -1);
  // NaN fails every ordered comparison, so a plain range check would not catch it; it has to read
  // as the first key.
  EXPECT_FLOAT_EQ(c.Evaluate(std::nanf("")), 1);
  EXPECT_FLOAT_EQ(c.LastKeyTime(), 2);

  // With one key there is no span, so its tangents of 5 have no effect.
  const FloatCurve single({{3, 7, 5, 5}});
  EXPECT_FLOAT_EQ(single.Evaluate(0), 7);
  EXPECT_FLOAT_EQ(single.Evaluate(10), 7);
  EXPECT_FLOAT_EQ(FloatCurve().Evaluate(1), 0);
  EXPECT_FLOAT_EQ(FloatCurve().LastKeyTime(), 0);
}

TEST(FloatCurve, RejectsKeysOutOfOrderOrNotFinite) {
  // Equal times are refused too: key times must strictly increase.
  EXPECT_THROW(FloatCurve({{1, 0, 0, 0}, {1, 1, 0, 0}}), std::invalid_argument);
  EXPECT_THROW(FloatCurve({{1, 0, 0, 0}, {0.5f, 1, 0, 0}}), std::invalid_argument);
  EXPECT_THROW(FloatCurve({{0, std::nanf(""), 0, 0}}), std::invalid_argument);
}

// A data asset with every curve-bearing field kind, to drive the codecs through real
// content loading.
class CurveHolder final : public engine::Asset {
 public:
  FloatCurve curve;
  engine::AxisCurves axes;
  engine::EaseSpec ease;
  static void Register(engine::TypeRegistry& r) {
    r.Asset<CurveHolder>("CurveHolder")
        .Field("curve", &CurveHolder::curve)
        .Field("axes", &CurveHolder::axes)
        .Field("ease", &CurveHolder::ease);
  }
};

// The smallest context DumpFields can be given here. It keeps a reference, so the registry must
// outlive it.
struct RegistryOnly final : engine::DumpContext {
  explicit RegistryOnly(engine::TypeRegistry& r) : registry_(r) {}
  engine::TypeRegistry& registry() override { return registry_; }
  engine::TypeRegistry& registry_;
};

class CurveContent : public ::testing::Test {
 protected:
  // The asset type has to be registered before Load, which names it in the JSON. `content` is
  // declared first so that its folder exists when the engine is built.
  CurveContent() : world(content.root()) { CurveHolder::Register(world.engine.types()); }
  CurveHolder* Load(const std::string& json) {
    content.Asset("Holder", json);
    return world.library->GetAsset<CurveHolder>("Holder");
  }
  anim_test::TempContent content;
  anim_test::AnimWorld world;
};

TEST_F(CurveContent, LoadsBothKeyFormsAndDumpsThemBack) {
  CurveHolder* h = Load(R"({"type": "CurveHolder",
    "curve": {"keys": [[0, 0, 1, 1], {"time": 1, "value": 2, "in": 0.5}]},
    "axes": {"x": {"keys": [[0, 1, 0, 0], [3, 1, 0, 0]]}, "z": null},
    "ease": {"kind": "Custom", "curve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}}})");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->curve.keys().size(), 2u);
  const CurveKey& k = h->curve.keys()[1];
  EXPECT_EQ(k.time, 1);
  EXPECT_EQ(k.value, 2);
  EXPECT_EQ(k.inTangent, 0.5f);
  // The object form left out the out tangent, which then defaults to 0.
  EXPECT_EQ(k.outTangent, 0);
  // The x curve ends at 3 s; y is absent and z is null, and neither adds length.
  EXPECT_FLOAT_EQ(h->axes.Length(), 3);
  EXPECT_EQ(h->ease.kind, engine::EaseKind::Custom);

  RegistryOnly dumpCtx(world.engine.types());
  const engine::Json dumped = engine::DumpFields(*h, dumpCtx);
  // Dumping uses the array form for both keys, so the second comes back as [1, 2, 0.5, 0] and not
  // as the object it was loaded from.
  EXPECT_EQ(dumped["curve"], engine::Json::parse(R"({"keys": [[0, 0, 1, 1], [1, 2, 0.5, 0]]})"));
  // A null curve loads as an empty one and is dumped as such, not as null.
  EXPECT_EQ(dumped["axes"]["z"], engine::Json::parse(R"({"keys": []})"));
  EXPECT_EQ(dumped["ease"]["kind"], "Custom");
}

TEST_F(CurveContent, BadCurvesNameTheFileThePathAndTheReason) {
  struct Case {
    const char* curve;
    const char* path;
    const char* reason;
  };
  // Errors point as deep as they can: a bad number names its index inside the key, while wrong
  // order concerns the whole list and stops at "/curve/keys".
  const Case cases[] = {
      {R"({"keys": [[0, 0, 0]]})", "/curve/keys/0", "[time, value, inTangent, outTangent]"},
      {R"({"keys": [[1, 0, 0, 0], [0, 1, 0, 0]]})", "/curve/keys", "key times must increase"},
      {R"({"keys": [{"time": 0}]})", "/curve/keys/0", "needs \"time\" and \"value\""},
      {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", "/curve/keys/0/slope",
       "unknown key field"},
      {R"({"points": []})", "/curve/points", "unknown curve field"},
      {R"([[0, 1, 0, 0]])", "/curve", "expected a curve"},
      {R"({"keys": [[0, "one", 0, 0]]})", "/curve/keys/0/1", "expected a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    // All cases rewrite the same asset in one library, so a failed load must not be remembered for
    // the next.
    content.Asset("Bad", std::string(R"({"type": "CurveHolder", "curve": )") + c.curve + "}");
    try {
      world.library->FindAsset("Bad");
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      // The closing colon makes the path exact; without it "/curve" would also match
      // "/curve/keys".
      EXPECT_NE(what.find("assets/Bad.json: " + std::string(c.path) + ":"), std::string::npos)
          << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

}  // namespace

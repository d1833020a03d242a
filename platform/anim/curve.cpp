/*
 * Evaluates cubic Hermite curves and converts them to and from JSON. The key-taking constructor
 * and the loader both run CheckKeys, so a stored curve has finite keys at strictly increasing
 * times, and Evaluate relies on that for its search and its division. Loading parses each key,
 * checks the list, then builds the curve; dumping writes the four-number array form that LoadKey
 * reads back.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/codec.h"

namespace engine {

namespace {

// Empty when the keys are usable, else the reason they are not.
std::string CheckKeys(const std::vector<CurveKey>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const CurveKey& k = keys[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent))
      return "key " + std::to_string(i) + " holds a number that is not finite";
    // Equal times are refused as well as falling ones, because Evaluate divides by the time
    // between neighbouring keys.
    if (i > 0 && !(k.time > keys[i - 1].time))
      return "key times must increase: key " + std::to_string(i) + " at " + std::to_string(k.time) +
             " follows " + std::to_string(keys[i - 1].time);
  }
  return {};
}

CurveKey LoadKey(const Json& j, LoadContext& ctx) {
  CurveKey k;
  if (j.is_array()) {
    // The array form has no defaults: all four numbers must be present. Only the object form may
    // leave out its tangents.
    if (j.size() != 4) ctx.Fail("expected a key [time, value, inTangent, outTangent]");
    float* parts[] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
    for (size_t i = 0; i < 4; ++i) {
      PathScope scope(ctx, std::to_string(i));
      *parts[i] = LoadFloat(j[i], ctx);
    }
    return k;
  }
  if (!j.is_object()) ctx.Fail("expected a key as [time, value, in, out] or an object");
  if (!j.contains("time") || !j.contains("value")) ctx.Fail("a key needs \"time\" and \"value\"");
  for (const auto& [name, value] : j.items()) {
    PathScope scope(ctx, name);
    if (name == "time")
      k.time = LoadFloat(value, ctx);
    else if (name == "value")
      k.value = LoadFloat(value, ctx);
    else if (name == "in")
      k.inTangent = LoadFloat(value, ctx);
    else if (name == "out")
      k.outTangent = LoadFloat(value, ctx);
    else
      ctx.Fail("unknown key field '" + name + "' (time, value, in, out)");
  }
  return k;
}

}  // namespace

FloatCurve::FloatCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // The check reads the member because the parameter has already been moved from.
  if (std::string problem = CheckKeys(keys_); !problem.empty())
    throw std::invalid_argument(problem);
}

FloatCurve FloatCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
  // From (0, 0) to (2, 1) the slope is 0.5. Equal times divide by zero, and the resulting infinite
  // or NaN slope makes the constructor throw.
  const float slope = (endValue - startValue) / (endTime - startTime);
  return FloatCurve({{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}});
}

FloatCurve FloatCurve::Constant(float value, float startTime, float endTime) {
  return FloatCurve({{startTime, value, 0, 0}, {endTime, value, 0, 0}});
}

float FloatCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Written so that NaN lands on the first key instead of past the end.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than `time`. The two returns above leave only times strictly between
  // the first and last key, so `next` is neither begin nor end and `next - 1` exists.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& a = *(next - 1);
  const CurveKey& b = *next;
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights over s in 0..1; the tangents are slopes per second, so they are multiplied by
  // span. With flat keys (0, 0) and (2, 1), time 0.5 gives s = 0.25 and h01 = 0.15625, which is
  // also the result.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void Codec<FloatCurve>::Load(const Json& j, FloatCurve& curve, LoadContext& ctx) {
  if (j.is_null()) {
    curve = FloatCurve();
    return;
  }
  if (!j.is_object()) ctx.Fail("expected a curve {\"keys\": [...]} or null");
  for (const auto& [name, _] : j.items())
    if (name != "keys") {
      PathScope scope(ctx, name);
      ctx.Fail("unknown curve field '" + name + "' (keys)");
    }
  std::vector<CurveKey> keys;
  if (j.contains("keys")) {
    PathScope scope(ctx, "keys");
    const Json& list = j.at("keys");
    if (!list.is_array()) ctx.Fail("expected an array of keys");
    for (size_t i = 0; i < list.size(); ++i) {
      PathScope item(ctx, std::to_string(i));
      keys.push_back(LoadKey(list[i], ctx));
    }
    // Checked here before the constructor repeats the test, so that a bad list is reported through
    // the load context, under the path "keys", and not as std::invalid_argument.
    if (std::string problem = CheckKeys(keys); !problem.empty()) ctx.Fail(problem);
  }
  // An object without "keys" arrives here with an empty list and gives the empty curve, as null
  // does.
  curve = FloatCurve(std::move(keys));
}

Json Codec<FloatCurve>::Dump(const FloatCurve& curve, DumpContext&) {
  Json keys = Json::array();
  for (const CurveKey& k : curve.keys())
    keys.push_back(
        {DumpFloat(k.time), DumpFloat(k.value), DumpFloat(k.inTangent), DumpFloat(k.outTangent)});
  return Json{{"keys", keys}};
}

}  // namespace engine

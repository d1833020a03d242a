/*
 * Feeds a fixed recoil pattern into the look a little at a time. OnFireStart adds the curves' kick
 * for the current shot to a pending sum and steps the shot index; GetRecoilDelta takes a share out
 * of that sum once per frame. OnFireEnd resets only the index, so recoil still pending keeps
 * draining after the string ends.
 */
#include "platform/anim/recoil_pattern_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/helpers.h"
#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace engine {

namespace {
// Below this (degrees) what is left is taken in whole, so the delta reaches zero.
constexpr float kSettled = 1e-3f;
}  // namespace

void RecoilPatternDriver::Init(RecoilPatternAsset* pattern) {
  pattern_ = pattern;
  shot_ = 0;
  pending_ = delta_ = Vec2(0);
}

void RecoilPatternDriver::OnFireStart() {
  if (!pattern_) return;
  const float at = static_cast<float>(shot_);
  // Up is a negative pitch.
  pending_ += Vec2(pattern_->horizontal.Evaluate(at), -pattern_->vertical.Evaluate(at));
  ++shot_;
}

void RecoilPatternDriver::OnFireEnd() {
  shot_ = 0;
}

Vec2 RecoilPatternDriver::GetRecoilDelta() {
  const uint64_t frame = time().frameCount;
  // Later callers in the same frame get the stored delta; taking another share would drain the
  // pending recoil faster with every caller.
  if (frame == deltaFrame_) return delta_;
  deltaFrame_ = frame;
  // Both axes must be nearly settled: pending (0.0005, -0.0004) goes out whole, and the next frame
  // returns zero.
  if (!pattern_ || (std::abs(pending_.x) < kSettled && std::abs(pending_.y) < kSettled)) {
    delta_ = pending_;
    pending_ = Vec2(0);
    return delta_;
  }
  const float share =
      std::clamp(ExpBlendFactor(pattern_->smoothness, time().deltaTime), 0.0f, 1.0f);
  // With pending y at -2 and a share of 0.25, this frame returns -0.5 and leaves -1.5.
  delta_ = pending_ * share;
  pending_ -= delta_;
  return delta_;
}

void RecoilPatternAsset::Register(TypeRegistry& registry) {
  registry.Asset<RecoilPatternAsset>("RecoilPatternAsset")
      .Field("vertical", &RecoilPatternAsset::vertical)
      .Field("horizontal", &RecoilPatternAsset::horizontal)
      .Field("smoothness", &RecoilPatternAsset::smoothness);
}

void RecoilPatternDriver::Register(TypeRegistry& registry) {
  registry.Component<RecoilPatternDriver>("RecoilPatternDriver");
}

}  // namespace engine

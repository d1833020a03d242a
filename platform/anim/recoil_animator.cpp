/*
 * Turns shots into a smoothed weapon offset in two stages. Play adds a random kick, drawn from the
 * profile's ranges, to a target; Advance shrinks that target toward zero and then moves the pose
 * part of the way to it. Init has to supply a profile first, since Play and Advance change nothing
 * without one. Stop only clears the flag that selects the sustained recovery rate, and the frame
 * hook keeps easing the pose afterwards.
 */
#include "platform/anim/recoil_animator.h"

#include <algorithm>

#include "platform/anim/helpers.h"
#include "platform/anim/recoil_pattern_driver.h"
#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace engine {

namespace {
float Blend(float rate, float dt) {
  // The clamp keeps a step from overshooting: at 1 the value lands on its goal, at 0 it stays
  // where it is.
  return std::clamp(ExpBlendFactor(rate, dt), 0.0f, 1.0f);
}
}  // namespace

void RecoilAnimator::Init(RecoilProfileAsset* profile, float fireRate, FireMode mode) {
  profile_ = profile;
  fireRate_ = fireRate;
  fireMode = mode;
  playing_ = false;
  targetPosition_ = targetRotation_ = position_ = rotation_ = Vec3(0);
}

float RecoilAnimator::Draw(Vec2 range) {
  // A range may be given in either order, so (2, 1) draws the same as (1, 2).
  const float lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
  // The distribution leaves out its upper bound. Ending at the next float above hi lets hi itself
  // be drawn and keeps the interval from being empty when both ends are equal.
  return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1))(generator_);
}

void RecoilAnimator::Play() {
  if (!profile_) return;
  playing_ = true;
  const float share = isAiming ? profile_->aimMultiplier : 1.0f;
  // Kicks add to what is left of earlier ones, so quick shots stack. A pitch draw of 1.5 while
  // aiming with a multiplier of 0.5 adds -0.75 degrees.
  targetRotation_ +=
      share * Vec3(-Draw(profile_->pitchKick), Draw(profile_->yawKick), Draw(profile_->rollKick));
  targetPosition_ += share * Vec3(0, 0, -Draw(profile_->kickBack));
}

void RecoilAnimator::Stop() {
  playing_ = false;
}

void RecoilAnimator::Advance(float dt) {
  if (!profile_) return;
  const float recover = Blend(playing_ ? profile_->sustainedRecovery : profile_->recovery, dt);
  // The target decays before the pose follows it. With recover at 0.1 and follow at 0.5, a target
  // of 2 becomes 1.8 and a pose at 0 moves to 0.9.
  targetPosition_ -= targetPosition_ * recover;
  targetRotation_ -= targetRotation_ * recover;
  const float follow = Blend(profile_->snappiness, dt);
  position_ += (targetPosition_ - position_) * follow;
  rotation_ += (targetRotation_ - rotation_) * follow;
}

void RecoilAnimator::OnEveryFrame() {
  Advance(time().deltaTime);
}

void RecoilProfileAsset::Register(TypeRegistry& registry) {
  registry.Asset<RecoilProfileAsset>("RecoilProfileAsset")
      .Field("pitchKick", &RecoilProfileAsset::pitchKick)
      .Field("yawKick", &RecoilProfileAsset::yawKick)
      .Field("rollKick", &RecoilProfileAsset::rollKick)
      .Field("kickBack", &RecoilProfileAsset::kickBack)
      .Field("snappiness", &RecoilProfileAsset::snappiness)
      .Field("recovery", &RecoilProfileAsset::recovery)
      .Field("sustainedRecovery", &RecoilProfileAsset::sustainedRecovery)
      .Field("aimMultiplier", &RecoilProfileAsset::aimMultiplier);
}

void RecoilAnimator::Register(TypeRegistry& registry) {
  registry.Component<RecoilAnimator>("RecoilAnimator")
      .Field("fireMode", &RecoilAnimator::fireMode)
      .Field("isAiming", &RecoilAnimator::isAiming);
}

void RegisterRecoilTypes(TypeRegistry& registry) {
  registry.Enum<FireMode>("FireMode", {{"Semi", 0}, {"Burst", 1}, {"Auto", 2}});
  RecoilProfileAsset::Register(registry);
  RecoilAnimator::Register(registry);
  RecoilPatternAsset::Register(registry);
  RecoilPatternDriver::Register(registry);
}

}  // namespace engine

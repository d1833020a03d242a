/*
 * Turns a clip and a time into a pose: the time is fitted to the clip's length, then each bone
 * found below the root gets its curves' values.
 */
#include "platform/anim/animation_clip.h"

#include <cmath>

#include "platform/core/codec.h"
#include "platform/core/transform.h"

namespace engine {

namespace {
// One filled curve is enough to count as used, and then all three axes are written together.
bool Unused(const AxisCurves& c) {
  return c.x.empty() && c.y.empty() && c.z.empty();
}
}  // namespace

void AnimationClip::Sample(Transform& root, float seconds) const {
  float t = seconds;
  // With a length of 2, second 5 becomes 1 when looping and 2 when not. Negative times are raised
  // to 0 before fmod, which would keep the sign.
  if (length > 0) t = loop ? std::fmod(std::max(seconds, 0.0f), length) : std::min(seconds, length);
  for (const ClipBoneCurves& bone : bones) {
    Transform* target = bone.path.empty() ? &root : root.Find(bone.path);
    if (!target) continue;
    if (!Unused(bone.localPosition)) target->SetLocalPosition(bone.localPosition.Evaluate(t));
    if (!Unused(bone.localRotation))
      target->SetLocalRotation(FromEuler(bone.localRotation.Evaluate(t)));
  }
}

void AnimationClip::Register(TypeRegistry& registry) {
  registry.Record<ClipBoneCurves>("ClipBoneCurves")
      .Field("path", &ClipBoneCurves::path)
      .Field("localPosition", &ClipBoneCurves::localPosition)
      .Field("localRotation", &ClipBoneCurves::localRotation);
  registry.Asset<AnimationClip>("AnimationClip")
      .Field("length", &AnimationClip::length)
      .Field("loop", &AnimationClip::loop)
      .Field("bones", &AnimationClip::bones);
}

}  // namespace engine

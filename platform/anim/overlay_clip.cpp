/*
 * Plays one additive clip at a time and works out the pose it gives its bone. Advance moves the
 * clip time, evaluates the curves, applies the fades and stores the result, which Sample then
 * hands out unchanged, so Advance has to come first in a frame. PlayAnimation takes that stored
 * pose as the starting point of the next clip's blend, which avoids a jump at takeover.
 */
#include "platform/anim/overlay_clip.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"

namespace engine {

// A positive explicit length wins even when the curves are longer or shorter.
float OverlayClipAsset::ClipLength() const {
  if (clip.length > 0) return clip.length;
  return std::max(clip.translation.Length(), clip.rotation.Length());
}

void OverlayClipAsset::Register(TypeRegistry& registry) {
  registry.Record<OverlayClip>("OverlayClip")
      .Field("length", &OverlayClip::length)
      .Field("bone", &OverlayClip::bone)
      .Field("translation", &OverlayClip::translation)
      .Field("rotation", &OverlayClip::rotation);
  registry.Asset<OverlayClipAsset>("OverlayClipAsset")
      .Field("clip", &OverlayClipAsset::clip)
      .Field("blendIn", &OverlayClipAsset::blendIn)
      .Field("blendOut", &OverlayClipAsset::blendOut)
      .Field("rateScale", &OverlayClipAsset::rateScale);
}

void OverlayClipPlayer::Register(TypeRegistry& registry) {
  registry.Component<OverlayClipPlayer>("OverlayClipPlayer");
}

void OverlayClipPlayer::PlayAnimation(const OverlayClipAsset* asset, float startTime) {
  if (!OverlayClipAsset::IsValid(asset)) return;
  // The new clip starts from wherever the last one had the bone, and fades that out.
  fromOffset_ = lastOffset_;
  fromRotation_ = lastRotation_;
  current_ = asset;
  // A start at or beyond the end is accepted, but the clip then finishes on the next Advance.
  playback_ = std::clamp(startTime, 0.0f, asset->ClipLength());
  // Drops a stop requested for the previous clip, which would otherwise fade this one.
  stopIn_ = -1;
}

void OverlayClipPlayer::StopAnimation(float blendOut) {
  if (!current_) return;
  if (blendOut <= 0) {
    // The stored pose is cleared along with the clip, so a clip started later blends in from no
    // offset.
    current_ = nullptr;
    lastOffset_ = Vec3(0);
    lastRotation_ = Identity();
    return;
  }
  stopIn_ = stopLength_ = blendOut;
}

void OverlayClipPlayer::UpdateAnimatorController(AnimatorController* controller) {
  if (!controller) return;
  if (Animator* animator = object().GetComponent<Animator>()) animator->SetController(controller);
}

void OverlayClipPlayer::Advance(float dt) {
  if (!current_) {
    lastOffset_ = Vec3(0);
    lastRotation_ = Identity();
    return;
  }
  // playback_ is clip time, so blendIn and blendOut are also measured in it: at a rateScale of 2,
  // a blendIn of 0.05 passes in 0.025 s.
  playback_ += dt * current_->rateScale;
  if (stopIn_ >= 0) stopIn_ -= dt;
  if (playback_ >= current_->ClipLength() || (stopIn_ >= 0 && stopIn_ <= 0)) {
    current_ = nullptr;
    lastOffset_ = Vec3(0);
    lastRotation_ = Identity();
    return;
  }
  const OverlayClipAsset& a = *current_;
  const float length = a.ClipLength();
  float weight = 1;
  // With a length of 1 and a blendOut of 0.1, a playback of 0.95 gives a weight of 0.5. The test
  // on blendOut avoids dividing by zero.
  if (a.blendOut > 0)
    weight = std::min(weight, std::clamp((length - playback_) / a.blendOut, 0.0f, 1.0f));
  if (stopIn_ >= 0 && stopLength_ > 0) weight = std::min(weight, stopIn_ / stopLength_);
  // The previous clip's pose fades out while this one fades in.
  const float in = a.blendIn > 0 ? std::clamp(playback_ / a.blendIn, 0.0f, 1.0f) : 1.0f;
  const Vec3 offset = a.clip.translation.Evaluate(playback_) * weight;
  const Quat rotation =
      glm::slerp(Identity(), FromEuler(a.clip.rotation.Evaluate(playback_)), weight);
  // fromOffset_ stays fixed during the blend: from 0.2 towards 0 with in at 0.25 gives 0.15. A
  // clip started past its blendIn skips the blend.
  lastOffset_ = fromOffset_ * (1 - in) + offset * in;
  lastRotation_ = glm::slerp(fromRotation_, rotation, in);
}

// On false the outputs are left untouched. On true, bone points into the asset rather than to a
// copy.
bool OverlayClipPlayer::Sample(const RigElementRef*& bone, Vec3& offset, Quat& rotation) const {
  if (!current_) return false;
  bone = &current_->clip.bone;
  offset = lastOffset_;
  rotation = lastRotation_;
  return true;
}

}  // namespace engine

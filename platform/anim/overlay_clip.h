#pragma once
// Overlay clips: short animations played over the character's pose (reload, grenade throw,
// the kick of a shot, an equip flourish). An OverlayClipAsset holds one clip: curves of
// offset (units) and rotation (degrees, pitch / yaw / roll) of a bone over the clip's
// length, with blend times. The OverlayClipPlayer on the character plays one clip at a time
// (a new one takes over, blending from where the last one was), and it also swaps the
// character animator's controller when an item brings its own.
//
// The LayeredPoseAnimator samples the player after its own layers, weighted by the
// "PlayablesWeight" input property, so a full-body move (a slide) fades the overlay out.

#include "platform/anim/helpers.h"
#include "platform/anim/rig.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Animator;
class AnimatorController;
class TypeRegistry;

struct OverlayClip {
  float length = 0;  // seconds; 0: the longest curve's
  RigElementRef bone{"IK WeaponBone"};
  AxisCurves translation;
  AxisCurves rotation;
};

class OverlayClipAsset final : public Asset {
 public:
  OverlayClip clip;
  float blendIn = 0.05f;  // seconds
  float blendOut = 0.1f;  // seconds before the end
  float rateScale = 1;    // speed of the clip's time

  // Seconds of clip time (before rateScale).
  float ClipLength() const;
  // A clip with a length to play.
  bool HasClip() const { return ClipLength() > 0; }
  // Present and holding a clip.
  static bool IsValid(const OverlayClipAsset* asset) { return asset && asset->HasClip(); }

  static void Register(TypeRegistry& registry);
};

class OverlayClipPlayer final : public Component {
 public:
  // Plays `asset` from `startTime` seconds; an invalid asset is ignored.
  void PlayAnimation(const OverlayClipAsset* asset, float startTime = 0);
  // Fades the current clip out over `blendOut` seconds.
  void StopAnimation(float blendOut = 0.1f);
  // Replaces the controller of the Animator on the same object (null is ignored).
  void UpdateAnimatorController(AnimatorController* controller);

  bool IsPlaying() const { return current_ != nullptr; }
  const OverlayClipAsset* current() const { return current_; }
  float playback() const { return playback_; }  // seconds into the current clip

  // The additive pose the clip gives its bone now (`bone` names it): false when nothing
  // plays.
  bool Sample(const RigElementRef*& bone, Vec3& offset, Quat& rotation) const;
  // Advances the clip; the LayeredPoseAnimator calls it once a frame before sampling.
  void Advance(float dt);

  static void Register(TypeRegistry& registry);

 private:
  const OverlayClipAsset* current_ = nullptr;
  float playback_ = 0;
  float stopIn_ = -1;  // seconds left of a fade-out, -1 when none
  float stopLength_ = 0;
  // The pose the last clip had when the current one took over, faded out over blendIn.
  Vec3 fromOffset_{0};
  Quat fromRotation_{1, 0, 0, 0};
  Vec3 lastOffset_{0};
  Quat lastRotation_{1, 0, 0, 0};
};

}  // namespace engine

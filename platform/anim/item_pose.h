#pragma once
// How a held item sits in the first-person pose. An ItemPoseProfile (data asset) gives the
// weapon bone's pose at the hip, how far in front of the eye the aim point sits when
// aiming, and how strongly the item sways with look and bobs with movement. The
// ItemPoseEntity on the item's scene object carries the item's profile and its default aim
// point, which a firearm may replace with a scope's. LayeredPoseAnimator reads both when
// the item's profile is linked.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class SceneObject;
class Transform;
class TypeRegistry;

class ItemPoseProfile final : public Asset {
 public:
  Vec3 hipOffset{0.22f, -0.2f, 0.45f};  // weapon bone, relative to the eye bone, at the hip
  Vec3 hipRotation{0};                  // degrees, at the hip
  float aimDistance = 0.3f;             // the aim point sits this far in front of the eye
  float aimSpeed = 12;                  // rate of the hip <-> aim blend, per second
  float swayAmount = 0.5f;              // degrees of sway per degree of look this frame
  float swayLimit = 6;                  // degrees
  float swaySmoothing = 10;             // rate of the sway's approach and return
  Vec3 bobAmount{0.012f, 0.01f, 0};     // units at full move input
  float bobFrequency = 1.6f;            // steps per second at full move input
  float aimingSwayScale = 0.25f;        // sway and bob are scaled by this while aiming

  static void Register(TypeRegistry& registry);
};

class ItemPoseEntity final : public Component {
 public:
  ItemPoseProfile* poseProfile = nullptr;  // empty: the animator's default profile
  Ref<SceneObject> defaultAimPoint;        // empty: aim at the item's own origin line

  Transform* GetDefaultAimPoint() const;
  void SetDefaultAimPoint(Transform* aimPoint);

  static void Register(TypeRegistry& registry);
};

}  // namespace engine

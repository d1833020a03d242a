#pragma once
// Pose layers that are linked into the LayeredPoseAnimator. PoseLayerSettings is the base
// of every such asset; two kinds ship with the kit:
//
// - BoneMotionAsset, a one-shot motion: curves of offset (units) and rotation (degrees,
//   pitch / yaw / roll) of one bone over time, blended in at its start and out at its end.
//   Linking it plays it from the start; motions overlap and add up.
// - BoneOffsetLayerSettings, a held pose: a constant offset and rotation of one bone that
//   lasts while it is linked. Linking another offset layer of the same `channel` replaces
//   it (an attachment's grip replacing the last grip's).

#include <string>

#include "platform/anim/helpers.h"
#include "platform/anim/rig.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

class PoseLayerSettings : public Asset {
 public:
  ~PoseLayerSettings() override = default;
};

class BoneMotionAsset final : public PoseLayerSettings {
 public:
  RigElementRef bone{"IK WeaponBone"};  // the bone the motion moves
  AxisCurves translation;               // units, in the bone's parent space
  AxisCurves rotation;                  // degrees: x pitch, y yaw, z roll
  float scale = 1;                      // on both curves
  float playRate = 1;                   // speed of the motion's time
  float blendIn = 0.1f;                 // seconds of motion time to reach full weight
  float blendOut = 0.15f;               // seconds before the end where the weight falls to 0

  // Seconds of motion time: the longest of the curves.
  float Length() const;
  // Weight at motion time `t`: the blend-in ramp times the blend-out ramp.
  float WeightAt(float t) const;

  static void Register(TypeRegistry& registry);
};

class BoneOffsetLayerSettings final : public PoseLayerSettings {
 public:
  std::string channel = "default";  // layers of one channel replace each other
  RigElementRef bone{"IK WeaponBone"};
  Vec3 offset{0};    // units
  Vec3 rotation{0};  // degrees

  static void Register(TypeRegistry& registry);
};

}  // namespace engine

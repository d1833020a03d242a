#pragma once
// An engine animation clip: curves that move bones (the local position and rotation of
// objects below an animator's object) over the clip's time. Clips are played through a
// PlayableGraph (playable_graph.h), for example on the camera bone of the character's rig.

#include <string>
#include <vector>

#include "platform/anim/helpers.h"
#include "platform/core/asset.h"

namespace engine {

class Transform;
class TypeRegistry;

// The curves of one bone. An axis set whose three curves are all empty leaves that part of
// the pose alone.
struct ClipBoneCurves {
  std::string path;          // below the animator's object ("" is the object itself)
  AxisCurves localPosition;  // units
  AxisCurves localRotation;  // Euler degrees: pitch, yaw, roll
};

class AnimationClip final : public Asset {
 public:
  float length = 1;  // seconds
  bool loop = false;
  std::vector<ClipBoneCurves> bones;

  // Poses the bones below `root` as the clip stands at `seconds` (wrapped when it loops,
  // held at the end when it does not). Bones that are not there are skipped.
  void Sample(Transform& root, float seconds) const;

  static void Register(TypeRegistry& registry);
};

}  // namespace engine

#pragma once
// The kit's two camera assets, read by the first-person camera controller: a shake that
// every shot starts, and a camera move (an offset and a rotation over time) that a reload
// or a throw starts. Curves are content data (docs/CONTENT.md).

#include "platform/anim/helpers.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

// A shake: the curve gives its shape per axis (pitch, yaw, roll) over its own time; each
// start draws one amplitude per axis from the two ranges of that axis.
class CameraShakeAsset final : public Asset {
 public:
  AxisCurves shakeCurve;
  // Two amplitude ranges per axis, degrees: [x, y] and [z, w]; a start picks one of them
  // at random, then a value inside it, so a shake can kick either way but never by little.
  Vec4 pitch{0};
  Vec4 yaw{0};
  Vec4 roll{0};
  float smoothSpeed = 0;  // rate of the approach to the curve's value; 0 follows it at once
  float playRate = 1;     // speed of the curve's time

  static void Register(TypeRegistry& registry);
};

// How a camera move enters: over `blendInTime` seconds from wherever the camera was, its
// time running `rateScale` times as fast as the game's.
struct BlendTiming {
  float blendInTime = 0;
  float rateScale = 1;
};

// A camera move: offset in units and rotation in degrees (pitch, yaw, roll) over time,
// both multiplied by `scale`.
class CameraClipAsset final : public Asset {
 public:
  AxisCurves translation;
  AxisCurves rotation;
  BlendTiming blendTime;
  float scale = 1;

  // The longer of the two curve sets.
  float Length() const;

  static void Register(TypeRegistry& registry);
};

void RegisterCameraAssetTypes(TypeRegistry& registry);

}  // namespace engine

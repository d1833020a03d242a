/*
 * Computes how long a bone motion lasts and how strongly it applies at a given moment, and
 * registers the fields of both pose layer assets. LayeredPoseAnimator ends a motion by the length
 * and scales it by the weight.
 */
#include "platform/anim/pose_layer.h"

#include <algorithm>

#include "platform/core/codec.h"

namespace engine {

float BoneMotionAsset::Length() const {
  return std::max(translation.Length(), rotation.Length());
}

float BoneMotionAsset::WeightAt(float t) const {
  const float length = Length();
  const float in = blendIn > 0 ? std::clamp(t / blendIn, 0.0f, 1.0f) : 1.0f;
  const float out = blendOut > 0 ? std::clamp((length - t) / blendOut, 0.0f, 1.0f) : 1.0f;
  return in * out;
}

void BoneMotionAsset::Register(TypeRegistry& registry) {
  registry.Asset<BoneMotionAsset>("BoneMotionAsset")
      .Field("bone", &BoneMotionAsset::bone)
      .Field("translation", &BoneMotionAsset::translation)
      .Field("rotation", &BoneMotionAsset::rotation)
      .Field("scale", &BoneMotionAsset::scale)
      .Field("playRate", &BoneMotionAsset::playRate)
      .Field("blendIn", &BoneMotionAsset::blendIn)
      .Field("blendOut", &BoneMotionAsset::blendOut);
}

void BoneOffsetLayerSettings::Register(TypeRegistry& registry) {
  registry.Asset<BoneOffsetLayerSettings>("BoneOffsetLayerSettings")
      .Field("channel", &BoneOffsetLayerSettings::channel)
      .Field("bone", &BoneOffsetLayerSettings::bone)
      .Field("offset", &BoneOffsetLayerSettings::offset)
      .Field("rotation", &BoneOffsetLayerSettings::rotation);
}

}  // namespace engine

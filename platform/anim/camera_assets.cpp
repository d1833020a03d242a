/*
 * Gives the shake and camera-move assets their content field names and works out how long a move
 * lasts.
 */
#include "platform/anim/camera_assets.h"

#include <algorithm>

#include "platform/core/codec.h"

namespace engine {

float CameraClipAsset::Length() const {
  // Each Length is already the latest last key of three axes, so translation keys ending at 0.4
  // and rotation keys ending at 0.6 give 0.6.
  return std::max(translation.Length(), rotation.Length());
}

void CameraShakeAsset::Register(TypeRegistry& registry) {
  registry.Asset<CameraShakeAsset>("CameraShakeAsset")
      .Field("shakeCurve", &CameraShakeAsset::shakeCurve)
      .Field("pitch", &CameraShakeAsset::pitch)
      .Field("yaw", &CameraShakeAsset::yaw)
      .Field("roll", &CameraShakeAsset::roll)
      .Field("smoothSpeed", &CameraShakeAsset::smoothSpeed)
      .Field("playRate", &CameraShakeAsset::playRate);
}

void CameraClipAsset::Register(TypeRegistry& registry) {
  registry.Asset<CameraClipAsset>("CameraClipAsset")
      .Field("translation", &CameraClipAsset::translation)
      .Field("rotation", &CameraClipAsset::rotation)
      .Field("blendTime", &CameraClipAsset::blendTime)
      .Field("scale", &CameraClipAsset::scale);
}

void RegisterCameraAssetTypes(TypeRegistry& registry) {
  // CameraClipAsset holds BlendTiming by value in blendTime, hence a record and not an asset.
  // AxisCurves, which both assets use, is registered by RegisterAnimHelperTypes.
  registry.Record<BlendTiming>("BlendTiming")
      .Field("blendInTime", &BlendTiming::blendInTime)
      .Field("rateScale", &BlendTiming::rateScale);
  CameraShakeAsset::Register(registry);
  CameraClipAsset::Register(registry);
}

}  // namespace engine

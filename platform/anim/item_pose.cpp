/*
 * Names the pose profile's content fields and lets callers treat an item's aim point as a
 * Transform, although the entity stores a reference to the scene object that owns it.
 */
#include "platform/anim/item_pose.h"

#include "platform/core/codec.h"
#include "platform/core/scene_object.h"

namespace engine {

void ItemPoseProfile::Register(TypeRegistry& registry) {
  registry.Asset<ItemPoseProfile>("ItemPoseProfile")
      .Field("hipOffset", &ItemPoseProfile::hipOffset)
      .Field("hipRotation", &ItemPoseProfile::hipRotation)
      .Field("aimDistance", &ItemPoseProfile::aimDistance)
      .Field("aimSpeed", &ItemPoseProfile::aimSpeed)
      .Field("swayAmount", &ItemPoseProfile::swayAmount)
      .Field("swayLimit", &ItemPoseProfile::swayLimit)
      .Field("swaySmoothing", &ItemPoseProfile::swaySmoothing)
      .Field("bobAmount", &ItemPoseProfile::bobAmount)
      .Field("bobFrequency", &ItemPoseProfile::bobFrequency)
      .Field("aimingSwayScale", &ItemPoseProfile::aimingSwayScale);
}

Transform* ItemPoseEntity::GetDefaultAimPoint() const {
  // Get() is called once and its result tested, so an unset aim point yields null and callers must
  // handle that.
  SceneObject* o = defaultAimPoint.Get();
  return o ? &o->transform() : nullptr;
}

void ItemPoseEntity::SetDefaultAimPoint(Transform* aimPoint) {
  // Passing null clears the reference, after which GetDefaultAimPoint returns null.
  defaultAimPoint = aimPoint ? &aimPoint->object() : nullptr;
}

void ItemPoseEntity::Register(TypeRegistry& registry) {
  registry.Component<ItemPoseEntity>("ItemPoseEntity")
      .Field("poseProfile", &ItemPoseEntity::poseProfile)
      .Field("defaultAimPoint", &ItemPoseEntity::defaultAimPoint);
}

}  // namespace engine

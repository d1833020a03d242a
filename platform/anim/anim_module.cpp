/*
 * Makes the animation types known to a registry and gives an engine the one AnimatorSystem that
 * its animators enlist with. The two steps are separate calls, and both may be repeated.
 */
#include "platform/anim/anim_module.h"

#include <memory>

#include "animator_system.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/camera_assets.h"
#include "platform/anim/helpers.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/item_pose.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/anim/playable_graph.h"
#include "platform/anim/pose_layer.h"
#include "platform/anim/recoil_animator.h"
#include "platform/anim/rig.h"
#include "platform/core/codec.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& registry) {
  // Only the first call for a registry goes on, so modules that share it do not register the types
  // twice.
  if (!registry.FirstRegistration("anim")) return;
  RegisterAnimHelperTypes(registry);
  AnimatorController::Register(registry);
  Animator::Register(registry);
  InputPropertyConfig::Register(registry);
  InputPropertyTable::Register(registry);
  AnimationClip::Register(registry);
  RegisterCameraAssetTypes(registry);
  RegisterRecoilTypes(registry);
  RigAsset::Register(registry);
  RigHierarchy::Register(registry);
  BoneMotionAsset::Register(registry);
  BoneOffsetLayerSettings::Register(registry);
  ItemPoseProfile::Register(registry);
  ItemPoseEntity::Register(registry);
  OverlayClipAsset::Register(registry);
  OverlayClipPlayer::Register(registry);
  LayeredPoseAnimator::Register(registry);
}

void InstallAnimation(Engine& engine) {
  // A second system would start with empty lists while the enabled animators stay enlisted with
  // the first, so an existing one is kept.
  if (engine.Service<AnimatorSystem>()) return;
  engine.AddService(std::make_unique<AnimatorSystem>(engine));
}

}  // namespace engine

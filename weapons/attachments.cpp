/*
 * Mounting switches an attachment's object on and links its pose layers into an animator, while
 * the registration half describes the attachment and group types to the type registry by field
 * name and member pointer.
 */
#include "weapons/attachments.h"

#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/pose_layer.h"
#include "platform/core/codec.h"

namespace weapons {

// A null attachment does nothing; a null animator still leaves the object active, just with no
// layers linked. Layers are linked in list order.
void MountAttachment(BaseAttachment* attachment, engine::LayeredPoseAnimator* fpsAnimator) {
  if (!attachment) return;
  attachment->object().SetActive(true);
  if (!fpsAnimator) return;
  for (const engine::PoseLayerSettings* layer : attachment->attachmentLayerSettings)
    fpsAnimator->LinkAnimatorLayer(layer);
}

void BaseAttachment::Register(engine::TypeRegistry& registry) {
  registry.Component<BaseAttachment>("BaseAttachment")
      .Field("attachmentLayerSettings", &BaseAttachment::attachmentLayerSettings);
}

// Dereferences the registry's entry for BaseAttachment, so that type must be registered first.
void ScopeAttachment::Register(engine::TypeRegistry& registry) {
  registry.Component<ScopeAttachment>("ScopeAttachment")
      .Base<BaseAttachment>(*registry.Find<BaseAttachment>())
      .Field("aimFovZoom", &ScopeAttachment::aimFovZoom)
      .Field("sensitivityMultiplier", &ScopeAttachment::sensitivityMultiplier)
      .Field("aimPoint", &ScopeAttachment::aimPoint);
}

void RegisterAttachmentTypes(engine::TypeRegistry& registry) {
  // Base before scope, because the scope registration looks the base up.
  BaseAttachment::Register(registry);
  ScopeAttachment::Register(registry);
  registry.Record<BaseAttachmentGroup>("BaseAttachmentGroup")
      .Field("attachments", &BaseAttachmentGroup::attachments)
      .Field("_activeIndex", &BaseAttachmentGroup::_activeIndex);
  registry.Record<ScopeAttachmentGroup>("ScopeAttachmentGroup")
      .Field("attachments", &ScopeAttachmentGroup::attachments)
      .Field("_activeIndex", &ScopeAttachmentGroup::_activeIndex);
}

}  // namespace weapons

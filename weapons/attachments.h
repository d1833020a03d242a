#pragma once
// Weapon attachments: scene objects below a firearm (barrels, grips, scopes), each with a
// BaseAttachment that lists the pose layers to link while it is mounted. A ScopeAttachment
// adds the zoom, the look-sensitivity multiplier and the aim point used while aiming
// through it. An AttachmentGroup has one active member, which it shows and links; cycling
// hides it and shows and links the next one (wrapping round). A group keeps its choice for
// the life of the weapon, so a weapon keeps its attachments across equips.

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class LayeredPoseAnimator;
class PoseLayerSettings;
}  // namespace engine

namespace weapons {

class BaseAttachment : public engine::Component {
 public:
  std::vector<engine::PoseLayerSettings*> attachmentLayerSettings;  // linked in order

  static void Register(engine::TypeRegistry& registry);
};

class ScopeAttachment final : public BaseAttachment {
 public:
  float aimFovZoom = 1;             // factor on the weapon's field of view (>= 0)
  float sensitivityMultiplier = 1;  // on the look while aiming through it (0 to 2)
  engine::Ref<engine::SceneObject> aimPoint;

  static void Register(engine::TypeRegistry& registry);
};

// A plain record of a firearm, over BaseAttachment or ScopeAttachment.
template <class T>
struct AttachmentGroup {
  std::vector<engine::Ref<T>> attachments;
  int32_t _activeIndex = 0;

  // None for an empty group (or a member that no longer exists).
  T* GetActiveAttachment() const {
    if (attachments.empty()) return nullptr;
    return attachments[static_cast<size_t>(Clamped())].Get();
  }
  // Shows the active member and links its pose layers. The others stay as they are.
  void Initialize(engine::LayeredPoseAnimator* fpsAnimator) {
    if (attachments.empty()) return;
    Mount(GetActiveAttachment(), fpsAnimator);
  }
  // Hides the active member; shows and links the next one.
  void CycleAttachments(engine::LayeredPoseAnimator* fpsAnimator) {
    if (attachments.empty()) return;
    if (T* active = GetActiveAttachment()) active->object().SetActive(false);
    _activeIndex = Clamped() + 1;
    if (_activeIndex > static_cast<int32_t>(attachments.size()) - 1) _activeIndex = 0;
    Mount(GetActiveAttachment(), fpsAnimator);
  }

 private:
  // Content may set any index; an index past the list counts as its first member.
  int32_t Clamped() const {
    return _activeIndex >= 0 && _activeIndex < static_cast<int32_t>(attachments.size())
               ? _activeIndex
               : 0;
  }
  static void Mount(BaseAttachment* attachment, engine::LayeredPoseAnimator* fpsAnimator);
};

using BaseAttachmentGroup = AttachmentGroup<BaseAttachment>;
using ScopeAttachmentGroup = AttachmentGroup<ScopeAttachment>;

// Shows the attachment's object and links its layers (shared by both kinds of group).
void MountAttachment(BaseAttachment* attachment, engine::LayeredPoseAnimator* fpsAnimator);

template <class T>
void AttachmentGroup<T>::Mount(BaseAttachment* attachment,
                               engine::LayeredPoseAnimator* fpsAnimator) {
  MountAttachment(attachment, fpsAnimator);
}

void RegisterAttachmentTypes(engine::TypeRegistry& registry);

}  // namespace weapons

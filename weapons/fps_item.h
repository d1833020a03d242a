#pragma once
// The base of everything the first-person character can hold. The character controller
// addresses the active item only through the eleven operations below; each answers
// "nothing" or false by default, so an item overrides only what it supports. A true answer
// means the request was accepted (the controller changes its aim and action states on the
// answers of aim, reload and grenade); a refused request changes nothing.
//
// Each item is a scene object made from a template and placed under the character's weapon
// bone; the controller shows the active item and hides the others, and passes the
// character's scene object to OnEquip so that the item can find the character's components
// (animator, LayeredPoseAnimator, InputPropertyTable, OverlayClipPlayer, camera
// controller) there. OnEquip comes each time the item becomes active, OnUnEquip when
// another one is about to.
//
// Derived item types register with .Base<FPSItem>(FPSItem's type info) so that the three
// fields below are content of theirs too.

#include "platform/core/component.h"

namespace engine {
class AnimatorController;
class BoneMotionAsset;
class SceneObject;
class TypeRegistry;
}  // namespace engine

namespace weapons {

class FPSItem : public engine::Component {
 public:
  engine::AnimatorController* overrideController = nullptr;  // the animator's while held
  engine::BoneMotionAsset* equipMotion = nullptr;            // linked when the item is taken out
  engine::BoneMotionAsset* unEquipMotion = nullptr;          // linked when it is put away

  virtual void OnEquip(engine::SceneObject& parent);
  virtual void OnUnEquip();
  virtual bool OnAimPressed();
  virtual bool OnAimReleased();
  virtual bool OnFirePressed();
  virtual bool OnFireReleased();
  virtual bool OnReload();
  virtual bool OnGrenadeThrow();
  virtual void OnCycleScope();
  virtual void OnChangeFireMode();
  virtual void OnAttachmentChanged(int attachmentTypeIndex);

  // Idempotent (the character registers it as well).
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace weapons

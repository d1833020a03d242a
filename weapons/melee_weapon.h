#pragma once
// The melee item: it is taken out and put away (with a clip or a pose motion) and attacks
// with a timed overlay animation, at most once per `meleeAttackDelay` seconds of scaled
// time since the scene loaded. It deals no damage by itself, and answers false to aim,
// reload and grenade requests, so the character never aims, reloads or throws with it.

#include "weapons/fps_item.h"

namespace engine {
class Animator;
class LayeredPoseAnimator;
class OverlayClipAsset;
class OverlayClipPlayer;
}  // namespace engine

namespace weapons {

class MeleeWeapon final : public FPSItem {
 public:
  engine::OverlayClipAsset* meleeAttackAnimation = nullptr;
  float meleeAttackDelay = 0;  // seconds, >= 0
  engine::OverlayClipAsset* equipClip = nullptr;
  engine::OverlayClipAsset* unEquipClip = nullptr;

  void OnEquip(engine::SceneObject& parent) override;
  void OnUnEquip() override;
  bool OnFirePressed() override;

  float previousAttackTime() const { return _previousAttackTime; }

  static void Register(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::Animator> _controllerAnimator;
  engine::Ref<engine::OverlayClipPlayer> _playablesController;
  engine::Ref<engine::LayeredPoseAnimator> _fpsAnimator;
  float _previousAttackTime = 0;
};

}  // namespace weapons

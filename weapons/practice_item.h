#pragma once
// A simple held item that exercises the character without being a firearm: it takes its
// pose profile and equip motions, aims (writes "IsAiming") when allowed, and plays an
// overlay clip on fire, reload and grenade throw; reload and throw hold the character's
// action state until their clip has played. The levels' players hold three of them until
// firearms take their place.

#include "weapons/fps_item.h"

namespace engine {
class InputPropertyTable;
class LayeredPoseAnimator;
class OverlayClipAsset;
class OverlayClipPlayer;
}  // namespace engine

namespace character {
class FPSController;
}

namespace weapons {

class PracticeItem final : public FPSItem {
 public:
  bool canAim = true;
  engine::OverlayClipAsset* fireClip = nullptr;     // may be empty: fire is then refused
  engine::OverlayClipAsset* reloadClip = nullptr;   // may be empty: reload is then refused
  engine::OverlayClipAsset* grenadeClip = nullptr;  // may be empty: the throw is then refused

  void OnEquip(engine::SceneObject& parent) override;
  void OnUnEquip() override;
  bool OnAimPressed() override;
  bool OnAimReleased() override;
  bool OnFirePressed() override;
  bool OnReload() override;
  bool OnGrenadeThrow() override;
  // Ends a reload or throw; scheduled by name.
  void OnActionEnded();

  static void Register(engine::TypeRegistry& registry);

 private:
  void SetAiming(bool aiming);
  bool PlayAction(const engine::OverlayClipAsset* clip, const char* what);

  engine::LayeredPoseAnimator* _fpsAnimator = nullptr;
  engine::OverlayClipPlayer* _playablesController = nullptr;
  engine::InputPropertyTable* _userInputController = nullptr;
  character::FPSController* _controller = nullptr;
};

}  // namespace weapons

/*
 * Takes hits off the health in the shared game data and turns touching a weapon pick-up into a
 * weapon change. The contact itself changes no weapon: it stores a callback in the ad manager's
 * ShowVideo, and the change happens when that callback runs. The pick-up's object name then
 * selects the weapon.
 */
#include "enemies/fps_collsion_event.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "character/fps_controller.h"
#include "game/game_data.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"
#include "publisher/ads/qv_ad_manager.h"

namespace enemies {

void FPSCollsionEvent::Register(engine::TypeRegistry& registry) {
  registry.Component<FPSCollsionEvent>("FPSCollsionEvent")
      .Field("GameData", &FPSCollsionEvent::GameData)
      .Field("fpsController", &FPSCollsionEvent::fpsController)
      .Method("EnemyHit", &FPSCollsionEvent::EnemyHit);
}

void FPSCollsionEvent::OnFirstFrame() {
  // A controller already set in the field is kept; otherwise the one on the same object is used.
  if (!fpsController) fpsController = object().GetComponent<character::FPSController>();
}

void FPSCollsionEvent::EnemyHit(int HitValue) {
  if (!GameData) return;
  // In 64 bits, so that no value of either can overflow on the way.
  const int64_t left = std::max<int64_t>(int64_t{GameData->Health} - HitValue, 0);
  // Health 10 with a hit of 30 gives -20, which is raised to 0. A negative hit adds health, capped
  // at the int32 maximum so the cast back cannot wrap.
  GameData->Health =
      static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
}

void FPSCollsionEvent::OnTriggerEnter(const engine::Contact& contact) {
  if (!contact.other || !contact.other->CompareTag("Weapon")) return;
  const engine::Ref<engine::SceneObject> pickUp = contact.other;
  const engine::Ref<FPSCollsionEvent> self = this;
  // The callback holds references, not raw pointers, and resolves both when it runs, since either
  // object may be gone by then.
  publisher::QVADManager::ShowVideo = [self, pickUp] {
    if (FPSCollsionEvent* relay = self.Get()) relay->OnPickUpRewarded(pickUp);
  };
}

void FPSCollsionEvent::OnPickUpRewarded(const engine::Ref<engine::SceneObject>& pickUp) {
  const engine::SceneObject* picked = pickUp.Get();
  character::FPSController* controller = fpsController.Get();
  if (!picked || !controller) return;
  // The name is read now, when the reward arrives.
  const std::string& name = picked->name();
  LogLine(name);
  // Any other name leaves the current weapon as it is.
  if (name == "Weapon1")
    controller->ChangeWeapon(1);
  else if (name == "Weapon2")
    controller->ChangeWeapon(2);
  else if (name == "Weapon3")
    controller->ChangeWeapon(3);
}

}  // namespace enemies

#pragma once
// TouchDetection: the registry's reach into the 3D world. Every touch that begins casts a
// ray from each enabled camera through the touch, up to 10 units; each collider hit
// reports its object's name to ShowADManager::ClickEvent, as a pressed control would.
// The test information panel then shows the running count of touches and what they hit.
// Key P lists the enabled cameras in the log and on the panel; key L closes the panel.

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace publisher {

class TouchDetection final : public engine::Component {
 public:
  static constexpr float kRayLength = 10;

  static TouchDetection* instance() { return Registration::Get(); }
  // Touches counted by the registered detector.
  static int n() {
    const TouchDetection* detector = instance();
    return detector ? detector->touches_ : 0;
  }

  // Logs "Camera N Name:NAME" for each enabled camera and shows the list on the panel.
  void test();

  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnEveryFrame() override;

 private:
  void Touched(engine::Vec2 screenPoint);

  using Registration = engine::SingleInstance<TouchDetection>;
  int touches_ = 0;
};

}  // namespace publisher

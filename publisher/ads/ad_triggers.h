#pragma once
// Scene-wide advertising triggers:
//
// - ShowADOnPlay / ShowADOnAnyWhere: on their first frame, every button and toggle of the
//   loaded scenes (hidden ones too) gets a handler requesting QVADManager::ShowADOnPlay,
//   respectively ShowADOnAnyWhere. Controls made later get none; a control kept alive
//   across scene loads gets one more from every such trigger that starts later.
// - ShowADOnFinish: requests QVADManager::ShowADOnFinish each time its object is shown
//   (at once when it is shown as its scene loads).

#include "platform/core/engine.h"

namespace publisher {

// The shared walk of the two scene-wide triggers.
class SceneWideADTrigger : public engine::Component {
 protected:
  void Hook(void (*placement)());
  // Set-up step: resets the transform and names the object `name`.
  void SetUpAs(const char* name);
};

class ShowADOnPlay final : public SceneWideADTrigger {
 public:
  void SetUp() { SetUpAs("ShowADOnPlay"); }
  static void Register(engine::TypeRegistry& r);

 protected:
  void OnFirstFrame() override;
};

class ShowADOnAnyWhere final : public SceneWideADTrigger {
 public:
  void SetUp() { SetUpAs("ShowADOnAnyWhere"); }
  static void Register(engine::TypeRegistry& r);

 protected:
  void OnFirstFrame() override;
};

class ShowADOnFinish final : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

 protected:
  void OnEnabled() override;
};

}  // namespace publisher

#pragma once
// A rewarded-video icon that game code shows or hides everywhere at once:
// PlayVideoIcon::ShowVideoIcon(true) shows the icon (the first child) of every
// PlayVideoIcon whose object is enabled now; disabled ones keep their state.

#include "platform/core/engine.h"

namespace publisher {

class PlayVideoIcon final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_PlayVideoIconManager";

  static inline engine::Event<bool> ShowPlayerVideoIcon;

  engine::Ref<engine::SceneObject> _chi;  // the icon: the first child, at set-up

  static void ShowVideoIcon(bool type);
  // Set-up step: names the object and takes its first child as the icon.
  void SetUp();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void RaiseShowVideoIcon(bool type);  // registered form of ShowVideoIcon, for scripts and content
  engine::EventHandle listener_;
};

}  // namespace publisher

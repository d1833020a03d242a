#pragma once
// A rewarded-video icon that game code shows or hides everywhere at once:
// PlayVideoIcon::ShowVideoIcon(true) shows the icon (the first child) of every
// PlayVideoIcon whose object is enabled now; disabled ones keep their state.

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace publisher {

class PlayVideoIcon final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_PlayVideoIconManager";

  static inline const engine::EngineEvent<bool> ShowPlayerVideoIcon;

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

// Content glue for a screen whose video offers are always available (the desktop host
// can always play one): raises ShowVideoIcon(true) on the first frame after each time
// its object is shown, once every icon below it has started (an icon hides itself on
// its first frame).
class VideoIconsOnShow final : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override { pending_ = true; }
  void OnEveryFrame() override;

 private:
  bool pending_ = false;
};

}  // namespace publisher

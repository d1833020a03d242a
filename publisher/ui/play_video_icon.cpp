/*
 * Broadcasts one show or hide request to the video icons through a single static event. A
 * PlayVideoIcon listens only between OnEnabled and OnDisabled, and hides its icon on its first
 * frame until a request arrives. VideoIconsOnShow sends such a request once after it is enabled,
 * and it reaches all listening icons, not just those below its own object.
 */
#include "publisher/ui/play_video_icon.h"

#include "platform/core/codec.h"

namespace publisher {

void PlayVideoIcon::Register(engine::TypeRegistry& registry) {
  registry.Component<PlayVideoIcon>("PlayVideoIcon")
      .Field("_chi", &PlayVideoIcon::_chi)
      .Method("SetUp", &PlayVideoIcon::SetUp)
      .Method("ShowVideoIcon", &PlayVideoIcon::RaiseShowVideoIcon);
}

void PlayVideoIcon::ShowVideoIcon(bool type) {
  if (ShowPlayerVideoIcon.size() > 0) ShowPlayerVideoIcon.Raise(type);
}

void PlayVideoIcon::RaiseShowVideoIcon(bool type) {
  ShowVideoIcon(type);
}

// With no children _chi becomes empty. A child added or reordered later is not picked up until
// this runs again.
void PlayVideoIcon::SetUp() {
  if (object().name() != kObjectName) object().SetName(kObjectName);
  const auto& children = transform().children();
  _chi = children.empty() ? nullptr : &children.front()->object();
}

void PlayVideoIcon::OnEnabled() {
  // The handler captures this, so it must be removed before the component goes away; the static
  // event outlives it.
  listener_ = ShowPlayerVideoIcon.Add([this](bool shown) { engine::SetShown(_chi, shown); });
}

void PlayVideoIcon::OnDisabled() {
  ShowPlayerVideoIcon.Remove(listener_);
}

void PlayVideoIcon::OnFirstFrame() {
  engine::SetShown(_chi, false);
}

void PlayVideoIcon::OnDestroyed() {
  if (listener_) ShowPlayerVideoIcon.Remove(listener_);
}

void VideoIconsOnShow::Register(engine::TypeRegistry& registry) {
  registry.Component<VideoIconsOnShow>("VideoIconsOnShow");
}

void VideoIconsOnShow::OnEveryFrame() {
  // Every-frame hooks run after the frame's first-frame hooks, so the icons that were
  // shown with this object have hidden themselves already.
  if (!pending_) return;
  // Cleared before raising, so one enabling gives one broadcast; only the next OnEnabled arms it
  // again.
  pending_ = false;
  PlayVideoIcon::ShowVideoIcon(true);
}

}  // namespace publisher

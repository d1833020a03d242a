/*
 * Ties advertising requests to controls and to object activation. The two scene-wide triggers hand
 * a static QVADManager request to Hook on their first frame, while ShowADOnFinish makes its
 * request directly from OnEnabled.
 */
#include "publisher/ads/ad_triggers.h"

#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

void SceneWideADTrigger::Hook(void (*placement)()) {
  // The lambda adapts the argument-free placement to a handler taking a bool. It captures the
  // function pointer by value, so it stays valid after Hook returns.
  const auto onToggle = [placement](bool) { placement(); };  // the new value does not matter
  for (engine::SceneObject* o : engine().AllObjects()) {
    // An object carrying both a Button and a Toggle gets a handler on each.
    if (ui::Button* b = o->GetComponent<ui::Button>()) b->clicked.Add(placement);
    if (ui::Toggle* t = o->GetComponent<ui::Toggle>()) t->valueChanged.Add(onToggle);
  }
}

void SceneWideADTrigger::SetUpAs(const char* name) {
  QV_KuoZhan::Zero(transform());
  object().SetName(name);
}

void ShowADOnPlay::OnFirstFrame() {
  Hook(&QVADManager::ShowADOnPlay);
}

void ShowADOnAnyWhere::OnFirstFrame() {
  Hook(&QVADManager::ShowADOnAnyWhere);
}

void ShowADOnFinish::OnEnabled() {
  QVADManager::ShowADOnFinish();
}

void ShowADOnPlay::Register(engine::TypeRegistry& r) {
  r.Component<ShowADOnPlay>("ShowADOnPlay").Method("SetUp", &ShowADOnPlay::SetUp);
}

void ShowADOnAnyWhere::Register(engine::TypeRegistry& r) {
  r.Component<ShowADOnAnyWhere>("ShowADOnAnyWhere").Method("SetUp", &ShowADOnAnyWhere::SetUp);
}

void ShowADOnFinish::Register(engine::TypeRegistry& r) {
  r.Component<ShowADOnFinish>("ShowADOnFinish");
}

}  // namespace publisher

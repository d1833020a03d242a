/*
 * Shows the controls object while the input system wants touch controls and hides it otherwise,
 * checking on enable and every frame.
 */
#include "controls/touch_layout.h"

#include "platform/core/codec.h"
#include "platform/input/input_system.h"

namespace controls {

void TouchLayout::OnEnabled() {
  Apply();
}

void TouchLayout::OnEveryFrame() {
  Apply();
}

void TouchLayout::Apply() {
  engine::SceneObject* layout = controls.Get();
  if (!layout) return;
  const input::InputSystem* in = input::InputSystem::Of(engine());
  const bool wanted = in && in->touchControlsWanted();
  // Compared first, so SetActive is called only on a change.
  if (layout->activeSelf() != wanted) layout->SetActive(wanted);
}

void TouchLayout::Register(engine::TypeRegistry& registry) {
  registry.Component<TouchLayout>("TouchLayout").Field("controls", &TouchLayout::controls);
}

}  // namespace controls

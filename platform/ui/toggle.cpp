/*
 * Flips a stored flag on a click and shows or hides the graphic to match before bindings and
 * listeners run, so they see the finished state.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphics.h"

namespace ui {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowState();
  engine::InvokeAll(onValueChanged);
  valueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  // Without an equality check, the graphic is brought into line even if the flag already matches.
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<Toggle>("Toggle");
  RegisterSelectableFields(b);
  b.Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace ui

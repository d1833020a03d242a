/*
 * Keeps the pressed state that pointer down and up switch, derives the tint from it, and runs a
 * button's bindings and listeners through one guarded method for pointer clicks and direct calls
 * alike.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/graphics.h"

namespace ui {

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return object().GetComponent<Graphic>();
}

engine::Vec4 Selectable::tint() const {
  // Disabled wins over pressed, since clearing `interactable` in mid-press does not reset
  // pressed_.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
}

void Button::Press() {
  if (!IsInteractable()) return;
  engine::InvokeAll(onClick);
  clicked.Raise();
}

void Button::OnPointerClick(const PointerEvent&) {
  Press();
}

void Button::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<Button>("Button");
  RegisterSelectableFields(b);
  b.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

}  // namespace ui

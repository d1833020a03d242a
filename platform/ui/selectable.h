#pragma once
// Interactive controls: the shared base (interactable flag, pressed state and the tint
// its target graphic draws with) and the button.

#include <vector>

#include "platform/core/binding.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer.h"

namespace ui {

class Selectable : public engine::Component, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;
  // The graphic that shows the control's state; the Graphic of its object when unset.
  engine::Ref<Graphic> targetGraphic;
  engine::Vec4 normalColor{1, 1, 1, 1};
  engine::Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  engine::Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable and active: it reacts to pointers.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  Graphic* target() const;
  // What the target graphic's colour is multiplied by now.
  engine::Vec4 tint() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 protected:
  void OnDisabled() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

class Button final : public Selectable, public PointerClickHandler {
 public:
  // Content bindings, run first on a click, then the code listeners.
  std::vector<engine::Binding> onClick;
  engine::Event<> clicked;

  // A click: nothing unless interactable and active.
  void Press();
  void OnPointerClick(const PointerEvent& event) override;

  static void Register(engine::TypeRegistry& registry);
};

// Content names of the shared fields, for types deriving from Selectable.
template <class C>
void RegisterSelectableFields(engine::TypeBuilder<C>& b) {
  b.template Field<bool>("interactable", &C::interactable)
      .template Field<engine::Ref<Graphic>>("targetGraphic", &C::targetGraphic)
      .template Field<engine::Vec4>("normalColor", &C::normalColor)
      .template Field<engine::Vec4>("pressedColor", &C::pressedColor)
      .template Field<engine::Vec4>("disabledColor", &C::disabledColor);
}

}  // namespace ui

#pragma once
// An on/off control: a click flips it; its `graphic` (the check mark) is shown while on.

#include <vector>

#include "platform/core/binding.h"
#include "platform/ui/selectable.h"

namespace ui {

class Toggle final : public Selectable, public PointerClickHandler {
 public:
  engine::Ref<Graphic> graphic;
  // Content bindings (with their own fixed arguments), run on every change, then the
  // code listeners with the new state.
  std::vector<engine::Binding> onValueChanged;
  engine::Event<bool> valueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // notifies when it changes
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override { ShowState(); }

 private:
  void ShowState();
  bool isOn_ = false;
};

}  // namespace ui

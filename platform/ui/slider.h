#pragma once
// A value between a minimum and a maximum, set by code or by pressing and dragging
// along the slider's rectangle. The slider lays out its fill rectangle (anchored from
// the start edge to the value's fraction) and its handle (anchored at the fraction), so
// the renderer draws it as plain images.

#include <vector>

#include "platform/core/binding.h"
#include "platform/ui/pointer.h"
#include "platform/ui/selectable.h"

namespace ui {

class LayoutRect;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider final : public Selectable, public DragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  engine::Ref<LayoutRect> fillRect;
  engine::Ref<LayoutRect> handleRect;
  std::vector<engine::Binding> onValueChanged;  // fixed arguments, then the listeners
  engine::Event<float> valueChanged;

  float value() const { return value_; }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Clamped to [min, max] (rounded with whole numbers); notifies when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Changing the range or rounding re-clamps the value (notifying when that changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);
  // 0 at the minimum, 1 at the maximum (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEvent& event);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace ui

/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and the handle. Setters
 * and pointer input end in Set, which clamps, stores, lays out and only then notifies, so
 * listeners find the visuals up to date. Pointer positions become a fraction of the slider's own
 * rectangle first, then a value. Enabling settles the value without notifying.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layout_rect.h"
#include "platform/ui/screen_conversion.h"

namespace ui {

namespace {
int AxisOf(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

float Slider::Clamp(float v) const {
  // The range may run backwards, such as from 10 to 0, but std::clamp requires ordered bounds.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) {
    // The fraction can change while the value does not: with a minimum of 0, raising the maximum
    // from 10 to 20 moves a value of 5 from one half to one quarter.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (!notify) return;
  engine::InvokeAll(onValueChanged);
  valueChanged.Raise(v);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // Also holds for a backwards range: 8 between 10 and 0 gives -2 / -10 = 0.2.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Set(minValue_ + (maxValue_ - minValue_) * t, true);
}

void Slider::UpdateVisuals() {
  const int axis = AxisOf(direction);
  const bool reversed = Reversed(direction);
  const float t = normalizedValue();
  if (LayoutRect* fill = fillRect.Get()) {
    // At a fraction of 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. Anchors on the
    // other axis keep their authored values.
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (LayoutRect* handle = handleRect.Get())
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
}

void Slider::SetFromPointer(const PointerEvent& event) {
  const LayoutRect* area = object().GetComponent<LayoutRect>();
  if (!area) return;
  const auto local = ScreenPointToLocalPoint(*area, event.position, event.camera);
  if (!local) return;
  const int axis = AxisOf(direction);
  const Rect r = area->rect();
  // An empty rectangle has no fraction to compute and would divide by zero.
  if (r.size()[axis] <= 0) return;
  // On a rectangle from -100 to 100, a local position of 50 gives 0.75, which becomes 0.25 when
  // reversed.
  const float t = ((*local)[axis] - r.min[axis]) / r.size()[axis];
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
  if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnEnabled() {
  // Content sets the fields one by one; settle the value once they are all in.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::Register(engine::TypeRegistry& registry) {
  // These numbers must stay equal to the SliderDirection enumerators.
  registry.Enum<SliderDirection>(
      "SliderDirection",
      {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  auto b = registry.Component<Slider>("Slider");
  RegisterSelectableFields(b);
  b.Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace ui

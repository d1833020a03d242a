/*
 * Turns one pointer's position into a stick value, sends it to the virtual control and moves the
 * knob to match. A press or drag first passes Claim, which gives an idle stick to that pointer,
 * and then goes to Drag, which does the arithmetic. Release is the common way back to rest for a
 * finger lift, the fire button's event and disabling.
 */
#include "controls/enhanced_on_screen_stick.h"

#include <cmath>

#include "platform/core/codec.h"
#include "platform/ui/screen_conversion.h"

namespace controls {

namespace {
// Below this length a deflection has no direction.
constexpr float kNoDirection = 1e-5f;
}  // namespace

void EnhancedOnScreenStick::OnCreated() {
  rectTransform = object().GetComponent<ui::LayoutRect>();
  canvas = object().GetComponentInParent<ui::Canvas>();
  if (!canvas || !background || !handle)
    LogLine("EnhancedOnScreenStick " + object().Path() +
            ": needs a canvas above it, a background and a handle");
  if (showOnlyWhenPressed) ShowBase(false);
}

void EnhancedOnScreenStick::OnDisabled() {
  // Hidden in the middle of a press, the stick hears no release: let go here.
  Release();
}

bool EnhancedOnScreenStick::Claim(const ui::PointerEvent& event) {
  // Drags come through here too, so an idle stick can be taken by a drag without a new press.
  if (pointer_) return *pointer_ == event.pointerId;
  pointer_ = event.pointerId;
  return true;
}

void EnhancedOnScreenStick::OnPointerDown(const ui::PointerEvent& event) {
  if (!Claim(event)) return;
  ShowBase(true);
  // The base moves before Drag runs, because Drag measures the deflection from wherever the base
  // is now.
  if (stickType != StickType::Fixed && background) {
    const engine::Vec2 p = ScreenToAnchoredPosition(event.position);
    background->anchoredPosition = p;
  }
  Drag(event);
}

void EnhancedOnScreenStick::OnDrag(const ui::PointerEvent& event) {
  if (!Claim(event)) return;
  Drag(event);
}

void EnhancedOnScreenStick::OnPointerUp(const ui::PointerEvent& event) {
  // Only another pointer's release is ignored while the stick is held; on an idle stick the reset
  // simply runs again.
  if (pointer_ && *pointer_ != event.pointerId) return;
  Release();
}

void EnhancedOnScreenStick::OnFireBtnUp() {
  LogLine("抬起按钮");
  Release();
}

void EnhancedOnScreenStick::Release() {
  // Resets the owner, value and knob but not the base, which stays where the last press or drag
  // put it.
  pointer_.reset();
  Send(engine::Vec2(0));
  if (handle) handle->anchoredPosition = engine::Vec2(0);
  if (showOnlyWhenPressed) ShowBase(false);
}

void EnhancedOnScreenStick::Drag(const ui::PointerEvent& event) {
  // The range is a divisor below, so zero or less stops here and nothing is sent.
  if (!canvas || !background || !handle || movementRange <= 0) return;
  const engine::Camera* camera = canvas->eventCamera();
  const engine::Vec2 base = ui::WorldToScreenPoint(camera, background->worldPosition());
  // The scale factor turns canvas units into screen pixels. With a range of 50 and a scale of 2, a
  // finger 50 pixels to the right gives 50 / 100 = 0.5, and the knob goes 25 units out.
  const engine::Vec2 v = (event.position - base) / (movementRange * canvas->scaleFactor());
  const float m = glm::length(v);
  const engine::Vec2 unit = m > kNoDirection ? v / m : engine::Vec2(0);

  engine::Vec2 value = v;
  if (m < deadZone)
    value = engine::Vec2(0);
  else if (m > 1)
    value = unit;
  Send(value);

  // Moves the base by the overshoot only. At range 50 a deflection of 1.5 shifts it 0.5 * 50 = 25
  // units, which leaves the finger exactly on the rim.
  if (m > 1 && stickType == StickType::Dynamic)
    background->anchoredPosition += unit * (m - 1) * movementRange;
  handle->anchoredPosition = value * movementRange;
}

engine::Vec2 EnhancedOnScreenStick::ScreenToAnchoredPosition(engine::Vec2 screenPosition) const {
  const ui::LayoutRect* own = rectTransform.Get();
  if (!own || !background) return engine::Vec2(0);
  const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  const std::optional<engine::Vec2> local =
      ui::ScreenPointToLocalPoint(*own, screenPosition, camera);
  if (!local) return engine::Vec2(0);
  const engine::Vec2 size = own->size();
  // Adding pivot * size measures the point from the rectangle's lower corner, and subtracting
  // anchorMax * size measures it from the base's anchor. For a width of 400, pivot 0.5 and anchor
  // 0, a local x of -100 becomes -100 + 200 - 0 = 100.
  return *local + own->pivot * size - background->anchorMax * size;
}

void EnhancedOnScreenStick::Send(engine::Vec2 value) {
  value_ = value;
  SendValueToControl(value);
}

void EnhancedOnScreenStick::ShowBase(bool shown) {
  if (ui::LayoutRect* base = background.Get()) base->object().SetActive(shown);
}

void EnhancedOnScreenStick::Register(engine::TypeRegistry& registry) {
  registry.Enum<StickType>("StickType", {{"Fixed", 0}, {"Floating", 1}, {"Dynamic", 2}});
  registry.Component<EnhancedOnScreenStick>("EnhancedOnScreenStick")
      .Field("internalControlPath", &EnhancedOnScreenStick::internalControlPath)
      .Field("stickType", &EnhancedOnScreenStick::stickType)
      .Field("movementRange", &EnhancedOnScreenStick::movementRange)
      .Field("deadZone", &EnhancedOnScreenStick::deadZone)
      .Field("showOnlyWhenPressed", &EnhancedOnScreenStick::showOnlyWhenPressed)
      .Field("background", &EnhancedOnScreenStick::background)
      .Field("handle", &EnhancedOnScreenStick::handle)
      .Method("OnFireBtnUp", &EnhancedOnScreenStick::OnFireBtnUp);
}

void FireStick::Register(engine::TypeRegistry& registry) {
  // The base type's record is passed on to the registration below, so it has to exist by now.
  const engine::TypeInfo* base = registry.Find<EnhancedOnScreenStick>();
  if (!base) throw engine::ProgrammingError("register EnhancedOnScreenStick before FireStick");
  registry.Component<FireStick>("FireStick").Base<EnhancedOnScreenStick>(*base);
}

}  // namespace controls

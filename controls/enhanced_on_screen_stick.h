#pragma once
// On-screen sticks: a base image with a knob that turns a finger's drag into a value in
// the unit disc and writes it into one virtual control (internalControlPath) through the
// on-screen control base. What the stick drives is decided by the action bindings that
// read that control, never by the stick.
//
//   Fixed     the base stays where it was laid out
//   Floating  the base jumps to the finger on touch-down and then stays
//   Dynamic   as Floating, and the base is dragged along when the finger goes past the
//             movement range, so the finger stays on the rim
//
// The stick's own rectangle is where a finger may land (for a floating stick, usually a
// large transparent zone); the base (`background`) and the knob (`handle`) are rectangles
// inside it. The value is zero below the dead zone, the raw deflection up to full
// deflection (not rescaled) and the unit direction beyond it.
//
// One finger at a time: the pointer that first goes down on (or drags) an idle stick owns
// it until it lifts; other pointers on the same stick are ignored, so a second thumb on
// the move stick's zone never disturbs the first. A finger that slides off the stick is
// still its owner (the user interface sends drags and the release to the element that
// took the press).
//
// Requires: a canvas above the stick, `background` and `handle`.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/on_screen_control.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/pointer.h"

namespace controls {

enum class StickType : int32_t { Fixed = 0, Floating = 1, Dynamic = 2 };

class EnhancedOnScreenStick : public input::OnScreenControl,
                              public ui::PointerDownHandler,
                              public ui::DragHandler,
                              public ui::PointerUpHandler {
 public:
  std::string internalControlPath;
  StickType stickType = StickType::Fixed;
  float movementRange = 50;  // canvas units of full deflection
  float deadZone = 0;        // fraction of full deflection
  bool showOnlyWhenPressed = false;
  engine::Ref<ui::LayoutRect> background;
  engine::Ref<ui::LayoutRect> handle;

  // Properties.
  std::string controlPathInternal() const override { return internalControlPath; }
  void SetControlPathInternal(std::string path) { internalControlPath = std::move(path); }
  StickType GetStickType() const { return stickType; }
  void SetStickType(StickType type) { stickType = type; }
  float MovementRange() const { return movementRange; }
  void SetMovementRange(float range) { movementRange = range; }
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float zone) { deadZone = zone; }

  void OnPointerDown(const ui::PointerEvent& event) override;
  void OnDrag(const ui::PointerEvent& event) override;
  void OnPointerUp(const ui::PointerEvent& event) override;
  // Resets the stick as a finger lift does; the release event of another control (the
  // fire button laid over the fire stick) calls it.
  void OnFireBtnUp();

  // A screen point as an anchored position of the base inside the stick's rectangle;
  // (0, 0) when the point cannot be converted.
  engine::Vec2 ScreenToAnchoredPosition(engine::Vec2 screenPosition) const;

  // The pointer holding the stick, none while it is idle.
  std::optional<int> pointerId() const { return pointer_; }
  // The value last sent to the control.
  engine::Vec2 value() const { return value_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  // Whether the event's pointer may move the stick; an idle stick is taken by it.
  bool Claim(const ui::PointerEvent& event);
  void Drag(const ui::PointerEvent& event);
  void Release();
  void Send(engine::Vec2 value);
  void ShowBase(bool shown);

  engine::Ref<ui::LayoutRect> rectTransform;
  engine::Ref<ui::Canvas> canvas;
  std::optional<int> pointer_;
  engine::Vec2 value_{0};
};

// The scene's fire stick: an EnhancedOnScreenStick under its own type.
class FireStick final : public EnhancedOnScreenStick {
 public:
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace controls

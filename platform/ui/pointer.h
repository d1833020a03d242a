#pragma once
// Pointer events of the user interface and the handler interfaces components implement
// to receive them. The UiSystem finds the topmost graphic under the pointer and hands
// each event to the nearest object, from that graphic's object up, with an enabled
// component implementing the event's interface:
//
//   down   the pointer went down on the element
//   up     the pointer that went down on the element came up (wherever it is now)
//   click  it came up over the same element it went down on
//   drag   begin on the first move after down, then every move, end at up; sent to the
//          element that took the down, wherever the pointer is
//
// Hidden objects and disabled components receive nothing, also in the middle of a press.

#include "platform/core/camera.h"
#include "platform/core/math.h"

namespace engine {
class SceneObject;
}

namespace ui {

struct PointerEvent {
  int pointerId = 0;
  engine::Vec2 position{0};       // screen pixels, origin bottom-left
  engine::Vec2 delta{0};          // since the previous event of this pointer
  engine::Vec2 pressPosition{0};  // where it went down
  // The event camera of the canvas that was hit (null for overlay canvases).
  const engine::Camera* camera = nullptr;
  engine::SceneObject* hitObject = nullptr;  // the graphic's object under the pointer, if any
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& event) = 0;
};

}  // namespace ui

#pragma once
// The user interface's system: the enabled canvases, the draw list the renderer walks,
// pointer routing (mouse, touches and scripted pointers, fed by the InputSystem inside
// its BeginFrame) and the cursor state the window loop applies.
//
// Order: canvases by sorting order (higher on top; equal orders in the order the
// canvases were enabled), inside a canvas parents before children and siblings in
// order. A pointer reaches the topmost raycast-target graphic under it; what lies
// below is blocked.

#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/pointer.h"

namespace ui {

class Canvas;
class Graphic;

struct DrawItem {
  Graphic* graphic = nullptr;  // an Image or a TextLabel (dynamic_cast to tell)
  Canvas* canvas = nullptr;    // the nearest canvas above it
  int sortingOrder = 0;
  Rect screenRect;        // pixels
  engine::Vec2 scale{1};  // pixels per canvas unit (font sizes, outline distances)
  engine::Vec4 color{1};  // the graphic's colour times its control's tint
};

enum class CursorLockMode { None = 0, Confined = 1, Locked = 2 };

class UiSystem final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Ui; }
  std::vector<engine::SystemOrder> dependencies() const override {
    return {engine::SystemOrder::Input};
  }
  explicit UiSystem(engine::Engine& engine);
  ~UiSystem() override;
  static UiSystem* Of(engine::Engine& engine) { return engine.Service<UiSystem>(); }
  // Needs the InputSystem installed first (it subscribes to its pointer events).
  static UiSystem& Install(engine::Engine& engine);

  // Every visible graphic, back to front.
  std::vector<DrawItem> CollectDrawList() const;
  // The topmost raycast target under a screen point, or null.
  Graphic* Raycast(engine::Vec2 screenPoint) const;
  bool IsPointerOverUi(engine::Vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
  // Whether a pointer is held down on an element (a press the UI took).
  bool IsPointerPressingUi(int pointerId) const;

  // Routes one pointer event (the InputSystem calls this through its event).
  void HandlePointer(const input::PointerInput& pointer);

  // The cursor: a locked cursor is hidden in the window's centre and only moves the
  // mouse delta, a confined one stays inside the window. While it is locked the mouse
  // does not reach the user interface (touches and scripted pointers still do).
  CursorLockMode cursorLockState() const { return lockState_; }
  void SetCursorLockState(CursorLockMode mode) { lockState_ = mode; }
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Canvases register while enabled (Canvas does this itself).
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  struct Press {
    engine::Ref<engine::Component> down, up, click, drag;
    bool dragging = false;
    engine::Vec2 pressPosition{0}, lastPosition{0};
    const engine::Camera* camera = nullptr;
  };
  struct CanvasEntry {
    engine::Ref<Canvas> canvas;
    uint64_t order;
  };

  void PointerDown(const input::PointerInput& p);
  void PointerMove(const input::PointerInput& p);
  void PointerUp(const input::PointerInput& p, bool canceled);
  PointerEvent MakeEvent(const input::PointerInput& p, const Press* press, Graphic* hit) const;

  engine::Engine& engine_;
  engine::EventHandle pointerSubscription_;
  std::vector<CanvasEntry> canvases_;
  uint64_t nextOrder_ = 0;
  std::map<int, Press> presses_;
  CursorLockMode lockState_ = CursorLockMode::None;
  bool cursorVisible_ = true;
};

}  // namespace ui

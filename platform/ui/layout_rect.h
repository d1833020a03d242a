#pragma once
// Layout rectangles: where a user-interface element sits inside its parent's rectangle.
//
// Anchors (fractions of the parent rectangle, min and max corner) pick a reference
// area in the parent; `sizeDelta` is what the element's size adds to that area, and
// `anchoredPosition` is the pivot's offset from the anchors' reference point (the
// point between the anchors at the pivot's fraction). The element's local space has its
// origin at the pivot, in canvas units; the object's local scale (x, y) scales the
// element and everything below it. Rotation does not apply to layout.
//
// The rectangle is the authority for where an element is: the engine Transform's
// position is not used by the user interface, only its local scale. Everything is
// computed on demand from the rectangles up to the root canvas, so a change shows at
// once in every query. Screen positions are pixels, origin bottom-left, y up.

#include "platform/core/engine.h"

namespace ui {

class Canvas;

struct Rect {
  engine::Vec2 min{0}, max{0};
  engine::Vec2 size() const { return max - min; }
  engine::Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(engine::Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class LayoutRect final : public engine::Component {
 public:
  engine::Vec2 anchorMin{0.5f};
  engine::Vec2 anchorMax{0.5f};
  engine::Vec2 pivot{0.5f};
  engine::Vec2 anchoredPosition{0};
  engine::Vec2 sizeDelta{100, 100};

  // The nearest canvas at or above this object; null outside any canvas.
  Canvas* canvas() const;

  // The rectangle in its own local space (origin at the pivot, canvas units).
  Rect rect() const;
  engine::Vec2 size() const { return rect().size(); }
  // The pivot's position in the parent rectangle's local space.
  engine::Vec2 localPosition() const;
  void SetLocalPosition(engine::Vec2 position);

  // The rectangle on the screen, in pixels.
  Rect screenRect() const;
  engine::Vec2 pivotScreenPoint() const;
  // Pixels per local unit on each axis (canvas scale times the local scales).
  engine::Vec2 screenScale() const;
  // The pivot in world space: (x, y, 0) in pixels on an overlay canvas, a point of the
  // canvas plane in front of its camera on a camera canvas.
  engine::Vec3 worldPosition() const;
  engine::Vec3 LocalToWorld(engine::Vec2 local) const;
  engine::Vec2 LocalToScreen(engine::Vec2 local) const;

  // Keeps the anchors and sets the size along one axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins the element to one edge of its parent: anchors on that edge, `inset` from it,
  // `size` across it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  static void Register(engine::TypeRegistry& registry);
};

// Where a scene object's layout space is on the screen: its pivot in pixels, pixels per
// local unit and its rectangle in local units. Objects without a LayoutRect share
// their parent's space; a root canvas spans the screen.
struct LayoutSpace {
  engine::Vec2 pivotScreen{0};
  engine::Vec2 scale{1};
  Rect localRect;
};
LayoutSpace ResolveLayout(const engine::SceneObject& object);

}  // namespace ui

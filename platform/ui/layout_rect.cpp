/*
 * Works out where elements are by walking up the parent chain: ResolveLayout recurses to the
 * nearest root canvas, or to the bare screen when the chain ends without one, and composes pivot,
 * scale and size on the way back. The query methods repeat that walk on each call and convert its
 * result, so their cost grows with depth. The setters go the other way, solving for the anchored
 * offset or size against the parent's rectangle as it is now.
 */
#include "platform/ui/layout_rect.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/ui/canvas.h"

namespace ui {

namespace {

using engine::Vec2;

// The space used when no root canvas tops the chain: one unit per pixel, origin at the screen
// centre. An 800 x 600 screen gives a rectangle from (-400, -300) to (400, 300).
LayoutSpace ScreenSpace(const engine::Engine& e) {
  const Vec2 screen(static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight()));
  return {screen * 0.5f, Vec2(1), Rect{-screen * 0.5f, screen * 0.5f}};
}

LayoutSpace ParentSpace(const engine::SceneObject& o) {
  const engine::SceneObject* parent = o.parent();
  return parent ? ResolveLayout(*parent) : ScreenSpace(o.engine());
}

// The anchors' reference point for the pivot, in the parent's local space.
Vec2 AnchorReference(const LayoutRect& r, const LayoutSpace& parent) {
  // With a parent running from -100 to 100 on one axis, anchors 0 and 0.5 and pivot 0.5, the
  // fraction is 0.25 and the reference point -50.
  const Vec2 parentSize = parent.localRect.size();
  return parent.localRect.min + parentSize * (r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot);
}

Rect OwnRect(const LayoutRect& r, const LayoutSpace& parent) {
  const Vec2 size = parent.localRect.size() * (r.anchorMax - r.anchorMin) + r.sizeDelta;
  return {-r.pivot * size, (Vec2(1) - r.pivot) * size};
}

Rect ToScreen(const LayoutSpace& s, const Rect& local) {
  const Vec2 a = s.pivotScreen + s.scale * local.min;
  const Vec2 b = s.pivotScreen + s.scale * local.max;
  // A negative scale swaps the corners; Rect::Contains needs min below max, so they are sorted
  // again.
  return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace

LayoutSpace ResolveLayout(const engine::SceneObject& object) {
  if (const Canvas* c = object.GetComponent<Canvas>(); c && c->isRootCanvas()) {
    // A root canvas spans the screen, in canvas units of 1 / scale factor pixels.
    const float scale = c->scaleFactor();
    const Vec2 half = c->screenSize() * 0.5f;
    return {half, Vec2(scale), Rect{-half / scale, half / scale}};
  }
  const LayoutSpace parent = ParentSpace(object);
  const LayoutRect* r = object.GetComponent<LayoutRect>();
  // An object without a LayoutRect adds nothing, not even its transform's scale.
  if (!r) return parent;
  const Vec2 local = AnchorReference(*r, parent) + r->anchoredPosition;
  const engine::Vec3 localScale = object.transform().localScale();
  // The offset is in parent units, so the parent's scale applies to it; the object's own scale
  // affects only what is measured in its own space.
  return {parent.pivotScreen + parent.scale * local,
          parent.scale * Vec2(localScale.x, localScale.y), OwnRect(*r, parent)};
}

Canvas* LayoutRect::canvas() const {
  return object().GetComponentInParent<Canvas>();
}

Rect LayoutRect::rect() const {
  return ResolveLayout(object()).localRect;
}

Vec2 LayoutRect::localPosition() const {
  return AnchorReference(*this, ParentSpace(object())) + anchoredPosition;
}

void LayoutRect::SetLocalPosition(Vec2 position) {
  anchoredPosition = position - AnchorReference(*this, ParentSpace(object()));
}

Rect LayoutRect::screenRect() const {
  const LayoutSpace s = ResolveLayout(object());
  return ToScreen(s, s.localRect);
}

Vec2 LayoutRect::pivotScreenPoint() const {
  return ResolveLayout(object()).pivotScreen;
}

Vec2 LayoutRect::screenScale() const {
  return ResolveLayout(object()).scale;
}

Vec2 LayoutRect::LocalToScreen(Vec2 local) const {
  const LayoutSpace s = ResolveLayout(object());
  return s.pivotScreen + s.scale * local;
}

engine::Vec3 LayoutRect::LocalToWorld(Vec2 local) const {
  const Vec2 pixel = LocalToScreen(local);
  if (const Canvas* c = canvas()) return c->ScreenToWorld(pixel);
  // Outside a canvas, pixels serve as world coordinates at depth 0.
  return {pixel, 0};
}

engine::Vec3 LayoutRect::worldPosition() const {
  return LocalToWorld(Vec2(0));
}

void LayoutRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vec2 parentSize = ParentSpace(object()).localRect.size();
  // OwnRect solved for sizeDelta: a parent of 200, anchors 0 to 1 and a wanted size of 150 give
  // -50. Between spread anchors the size still changes when the parent does later.
  sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void LayoutRect::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = edge == Edge::Left || edge == Edge::Right ? 0 : 1;
  // Right and Top are the far edges because x grows rightwards and y upwards.
  const bool farEdge = edge == Edge::Right || edge == Edge::Top;
  anchorMin[i] = anchorMax[i] = farEdge ? 1.0f : 0.0f;
  sizeDelta[i] = size;
  // The distance from the edge to the pivot, negative when measured back from a far edge. With
  // size 100, pivot 0.25 and inset 10, Left gives 35 and Right gives -85.
  anchoredPosition[i] = farEdge ? -(inset + size * (1 - pivot[i])) : inset + size * pivot[i];
}

void LayoutRect::Register(engine::TypeRegistry& registry) {
  registry.Component<LayoutRect>("LayoutRect")
      .Field("anchorMin", &LayoutRect::anchorMin)
      .Field("anchorMax", &LayoutRect::anchorMax)
      .Field("pivot", &LayoutRect::pivot)
      .Field("anchoredPosition", &LayoutRect::anchoredPosition)
      .Field("sizeDelta", &LayoutRect::sizeDelta);
}

}  // namespace ui

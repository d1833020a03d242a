/*
 * Maps screen points onto a layout rectangle. With a camera, the point becomes a ray that is cut
 * with the rectangle's plane, and the hit is turned back into a canvas pixel; without one, the
 * point already is that pixel. The layout's pivot and scale are then undone to reach local units.
 * A point that cannot be mapped counts as outside the rectangle.
 */
#include "platform/ui/screen_conversion.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace ui {

std::optional<engine::Vec3> ScreenPointToWorldPoint(const LayoutRect& rect,
                                                    engine::Vec2 screenPoint,
                                                    const engine::Camera* camera) {
  const Canvas* canvas = rect.canvas();
  if (!camera) {
    // Without a camera the screen point is the canvas pixel itself.
    return canvas ? canvas->ScreenToWorld(screenPoint) : engine::Vec3(screenPoint, 0);
  }
  const engine::Camera* canvasCamera = canvas ? canvas->eventCamera() : nullptr;
  const engine::Vec3 planePoint = rect.worldPosition();
  // The plane faces along the canvas's own camera, which need not be the camera passed in.
  const engine::Vec3 normal = canvasCamera ? canvasCamera->transform().forward() : engine::kForward;
  const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
  const float facing = glm::dot(ray.direction, normal);
  // A ray nearly parallel to the plane would mean dividing by almost zero.
  if (std::fabs(facing) < 1e-6f) return std::nullopt;
  const float distance = glm::dot(planePoint - ray.origin, normal) / facing;
  // The plane lies behind the ray's origin.
  if (distance < 0) return std::nullopt;
  return ray.At(distance);
}

std::optional<engine::Vec2> ScreenPointToLocalPoint(const LayoutRect& rect,
                                                    engine::Vec2 screenPoint,
                                                    const engine::Camera* camera) {
  engine::Vec2 pixel = screenPoint;
  if (camera) {
    const auto world = ScreenPointToWorldPoint(rect, screenPoint, camera);
    if (!world) return std::nullopt;
    const Canvas* canvas = rect.canvas();
    pixel = canvas ? canvas->WorldToScreen(*world) : engine::Vec2(world->x, world->y);
  }
  const LayoutSpace s = ResolveLayout(rect.object());
  // A zero scale flattens the element, so no single local point matches the pixel.
  if (s.scale.x == 0 || s.scale.y == 0) return std::nullopt;
  return (pixel - s.pivotScreen) / s.scale;
}

bool RectangleContainsScreenPoint(const LayoutRect& rect, engine::Vec2 screenPoint,
                                  const engine::Camera* camera) {
  const auto local = ScreenPointToLocalPoint(rect, screenPoint, camera);
  return local && rect.rect().Contains(*local);
}

engine::Vec2 WorldToScreenPoint(const engine::Camera* camera, engine::Vec3 world) {
  if (!camera) return {world.x, world.y};
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return {p.x, p.y};
}

}  // namespace ui

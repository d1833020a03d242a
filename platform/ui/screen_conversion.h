#pragma once
// Conversions between screen points and layout rectangles, optionally through a camera.
// Pass the element's canvas event camera (Canvas::eventCamera): null on overlay
// canvases, where screen pixels are world units.

#include <optional>

#include "platform/core/camera.h"
#include "platform/ui/layout_rect.h"

namespace ui {

// The screen point in the rectangle's local space (origin at its pivot); none when the
// camera's ray misses the rectangle's plane.
std::optional<engine::Vec2> ScreenPointToLocalPoint(const LayoutRect& rect,
                                                    engine::Vec2 screenPoint,
                                                    const engine::Camera* camera);
// The point of the rectangle's plane under the screen point, in world space.
std::optional<engine::Vec3> ScreenPointToWorldPoint(const LayoutRect& rect,
                                                    engine::Vec2 screenPoint,
                                                    const engine::Camera* camera);
bool RectangleContainsScreenPoint(const LayoutRect& rect, engine::Vec2 screenPoint,
                                  const engine::Camera* camera);
// A world point on the screen: through the camera, or (x, y) without one.
engine::Vec2 WorldToScreenPoint(const engine::Camera* camera, engine::Vec3 world);

}  // namespace ui

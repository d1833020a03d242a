/*
 * Works out how nested canvases relate and converts between screen pixels and the canvas plane.
 * Canvas settings are mostly resolved by climbing to the root: scale, camera and plane distance
 * come from there, while the sorting order may stop earlier at an overriding canvas. Nothing is
 * cached, so a change of parent or field shows on the next call. Enabled canvases register with
 * the UiSystem, and CanvasScaler supplies the factor that the root's scaleFactor returns.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/codec.h"
#include "platform/ui/ui_system.h"

namespace ui {

namespace {
// The search starts at the parent object, so a canvas does not find itself.
const Canvas* CanvasAbove(const Canvas& c) {
  const engine::SceneObject* parent = c.object().parent();
  return parent ? parent->GetComponentInParent<Canvas>() : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
  return CanvasAbove(*this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* above = CanvasAbove(*c)) c = above;
  return const_cast<Canvas*>(c);
}

// The nearest canvas that overrides decides, otherwise the root. Under a root of order 5, a child
// of order 9 draws at 5, or at 9 with overrideSorting, and canvases below that child then inherit
// 9.
int Canvas::effectiveSortingOrder() const {
  for (const Canvas* c = this; c; c = CanvasAbove(*c))
    if (c->overrideSorting || !CanvasAbove(*c)) return c->sortingOrder;
  return sortingOrder;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const CanvasScaler* scaler = root->object().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  const float f = scaler->ComputeScaleFactor(screenSize());
  // Zero, negative and NaN factors become 1, so callers get a positive scale.
  return f > 0 ? f : 1;
}

engine::Vec2 Canvas::screenSize() const {
  return {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
}

// Only the root's render mode and camera count; those set on a nested canvas are ignored.
const engine::Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.Get() : nullptr;
}

// A camera canvas is the plane `planeDistance` in front of the camera that exactly fills
// its view: `unitsPerPixel` world units per pixel.
engine::Vec3 Canvas::ScreenToWorld(engine::Vec2 pixel) const {
  const engine::Camera* cam = eventCamera();
  if (!cam) return {pixel, 0};
  const float d = rootCanvas()->planeDistance;
  const engine::Vec2 screen = screenSize();
  // The field of view is vertical, in degrees. At 90 degrees, distance 100 and a screen 1000 high
  // this is 2 * 100 * 1 / 1000 = 0.2, so a pixel 50 right of the centre lies 10 units to the
  // right.
  const float unitsPerPixel = 2 * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / screen.y;
  const engine::Vec3 local((pixel.x - screen.x * 0.5f) * unitsPerPixel,
                           (pixel.y - screen.y * 0.5f) * unitsPerPixel, d);
  return cam->transform().position() + cam->transform().rotation() * local;
}

// Reverses ScreenToWorld for points on the plane. The depth in camera space is dropped, so a point
// off the plane is moved straight along the view axis, not projected in perspective. The plane
// distance must not be zero, as unitsPerPixel is a divisor.
engine::Vec2 Canvas::WorldToScreen(engine::Vec3 world) const {
  const engine::Camera* cam = eventCamera();
  if (!cam) return {world.x, world.y};
  const float d = rootCanvas()->planeDistance;
  const engine::Vec2 screen = screenSize();
  const float unitsPerPixel = 2 * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / screen.y;
  const engine::Vec3 local =
      glm::inverse(cam->transform().rotation()) * (world - cam->transform().position());
  return engine::Vec2(local.x, local.y) / unitsPerPixel + screen * 0.5f;
}

void Canvas::OnEnabled() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Register(*this);
}

void Canvas::OnDisabled() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Unregister(*this);
}

void Canvas::Register(engine::TypeRegistry& registry) {
  // The numbers repeat the values of the enum in the header and must stay equal to them.
  registry.Enum<RenderMode>("CanvasRenderMode",
                            {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
  registry.Component<Canvas>("Canvas")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance);
}

float CanvasScaler::ComputeScaleFactor(engine::Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // Blend in log space so that the result is symmetric in growing and shrinking.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A screen twice as wide and equally high gives logs 1 and 0; at match 0.5 the factor is 2^0.5,
  // about 1.41. Twice as wide and half as high gives exactly 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Register(engine::TypeRegistry& registry) {
  registry.Enum<ScaleMode>("CanvasScaleMode",
                           {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  registry.Component<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace ui

#pragma once
// A canvas: the root of a user-interface tree, drawn over the 3D view in sorting order
// (higher on top). An overlay canvas works directly in screen pixels; a camera canvas
// lies on a plane `planeDistance` in front of its camera, sized to fill the view, so
// its pixels match the screen too and world positions are points of that plane.
//
// A CanvasScaler on the root canvas's object sets the scale factor: a constant one, or
// one that follows the screen size from a reference resolution, blending between
// matching the width (0) and the height (1) logarithmically, so a 2x wider and 2x
// taller screen gives twice the scale at any blend.

#include <optional>

#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas final : public engine::Component {
 public:
  int sortingOrder = 0;
  // For a canvas below another canvas: draw with its own sorting order instead of the
  // parent's.
  bool overrideSorting = false;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  engine::Ref<engine::Camera> worldCamera;  // ScreenSpaceCamera; overlay without one
  float planeDistance = 100;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The sorting order its graphics draw with.
  int effectiveSortingOrder() const;
  // From the root canvas's CanvasScaler; 1 without one.
  float scaleFactor() const;
  engine::Vec2 screenSize() const;
  // The camera for screen conversions of this canvas's elements: null on an overlay
  // canvas (or a camera canvas without a camera), where pixels are world units.
  const engine::Camera* eventCamera() const;

  // Between screen pixels and world points of the canvas plane.
  engine::Vec3 ScreenToWorld(engine::Vec2 pixel) const;
  engine::Vec2 WorldToScreen(engine::Vec3 world) const;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public engine::Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                        // ConstantPixelSize
  engine::Vec2 referenceResolution{1280, 720};  // ScaleWithScreenSize
  float matchWidthOrHeight = 0;                 // 0 width .. 1 height

  float ComputeScaleFactor(engine::Vec2 screenSize) const;
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace ui

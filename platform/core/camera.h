#pragma once
// A camera: vertical field of view, clip planes and the screen maths. Screen points are
// in pixels with the origin at the bottom-left corner and y up.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500;
  int depth = 0;  // cameras draw in increasing depth
  Vec4 clearColor{0.45f, 0.6f, 0.8f, 1};

  // Enabled cameras on active objects of every loaded scene, in increasing depth (ties in
  // the order they were enabled). The list is kept as cameras come and go, so asking for
  // it allocates nothing; it changes when a camera is enabled or disabled, so a caller
  // that may cause that while it walks the list walks a copy.
  static const std::vector<Camera*>& AllEnabled(Engine& engine);

  float aspect() const;
  // World to camera space (+z forward) and camera space to OpenGL clip space.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  // The ray from the near plane through a screen point.
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  // Screen position in pixels (x, y) and depth along the view axis (z).
  Vec3 WorldToScreenPoint(Vec3 world) const;

  static void Register(TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// Core types that content can name.
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace engine

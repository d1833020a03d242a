/*
 * Computes the camera's matrices and converts between screen pixels and world space. Nothing is
 * cached: each call reads the current transform, lens fields and screen size, so a resize takes
 * effect at the next call. Screen y grows upward from 0 at the bottom edge.
 */
#include "platform/core/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace engine {

std::vector<Camera*> Camera::AllEnabled(Engine& engine) {
  std::vector<Camera*> out;
  for (SceneObject* o : engine.AllObjects())
    for (Camera* c : o->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) out.push_back(c);
  // Lowest depth first; the stable sort keeps cameras of equal depth in the order they were
  // collected.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::aspect() const {
  const Engine& e = engine();
  return e.screenHeight() > 0
             ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight())
             : 1.0f;
}

// Leaves out the transform's scale, so scaling the camera's object does not distort the view.
Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  // Left-handed: +z looks into the screen, depth maps to OpenGL's -1..1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
  const Engine& e = engine();
  const float w = static_cast<float>(std::max(1, e.screenWidth()));
  const float h = static_cast<float>(std::max(1, e.screenHeight()));
  const float ndcX = 2.0f * screenPoint.x / w - 1.0f;
  const float ndcY = 2.0f * screenPoint.y / h - 1.0f;
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // A point on the plane one unit ahead of the camera. On an 800 by 600 screen, pixel (400, 300)
  // gives (0, 0, 1), straight ahead.
  const Vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
  const Transform& t = transform();
  Ray ray;
  ray.direction = glm::normalize(t.rotation() * local);
  // Since local.z is 1, multiplying by nearClip puts the origin on the near plane.
  ray.origin = t.position() + t.rotation() * (local * nearClip);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Engine& e = engine();
  const Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
  const Vec3 view = Vec3(ViewMatrix() * Vec4(world, 1));
  // Here w equals the view depth, so a point level with the camera would divide by zero. Points
  // behind it still get x and y, and callers can tell them by a negative z.
  if (std::abs(clip.w) < 1e-6f) return {0, 0, view.z};
  const Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * static_cast<float>(e.screenWidth()),
          (ndc.y + 1) * 0.5f * static_cast<float>(e.screenHeight()), view.z};
}

void Camera::Register(TypeRegistry& registry) {
  registry.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("clearColor", &Camera::clearColor);
}

void RegisterCoreTypes(TypeRegistry& registry) {
  if (!registry.FirstRegistration("core")) return;
  Camera::Register(registry);
}

}  // namespace engine

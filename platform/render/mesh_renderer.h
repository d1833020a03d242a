#pragma once
// A solid shape drawn with one coloured, lit material. The shape's unit mesh fills a
// 1 x 1 x 1 box centred on the object (the plane lies flat at y = 0); `size` is the
// bounding box in the object's local units, so the object's scale applies on top.

#include "platform/core/engine.h"

namespace render {

enum class MeshShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class MeshRenderer final : public engine::Component {
 public:
  MeshShape shape = MeshShape::Box;
  engine::Vec4 color{0.8f, 0.8f, 0.8f, 1};
  engine::Vec3 size{1, 1, 1};

  // Local-to-world of the drawn mesh: the object's matrix with `size` applied.
  engine::Mat4 ModelMatrix() const;

  // Enabled renderers on active objects of every loaded scene.
  static std::vector<MeshRenderer*> AllVisible(engine::Engine& engine);
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace render

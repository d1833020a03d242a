#pragma once
// A solid shape drawn lit and shadowed with one material tinted by `color`. The shape's
// unit mesh fills a 1 x 1 x 1 box centred on the object (the plane lies flat at y = 0);
// `size` is the bounding box in the object's local units, so the object's scale applies
// on top. The material's texture repeats by world size over the scaled shape.
//
// `batchStatic` says the object never moves, hides or changes: the renderer merges all
// such shapes of a material into one draw (a level's walls, floors and furniture). A
// static shape that does change after all is taken out of the merge and the merge rebuilt.

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"

namespace render {

enum class MeshShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class MeshRenderer final : public engine::Component {
 public:
  MeshShape shape = MeshShape::Box;
  engine::Vec4 color{0.8f, 0.8f, 0.8f, 1};
  engine::Vec3 size{1, 1, 1};
  Material material = Material::Plain;
  bool batchStatic = false;
  bool castShadows = true;  // off for what never shades anything worth seeing (held items)

  // Local-to-world of the drawn mesh: the object's matrix with `size` applied.
  engine::Mat4 ModelMatrix() const;

  // Enabled renderers on active objects of every loaded scene, in the order they were
  // enabled; kept up to date as they come and go, so reading it allocates nothing.
  static const std::vector<MeshRenderer*>& AllVisible(engine::Engine& engine);
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace render

#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/codec.h"

namespace render {

engine::Mat4 MeshRenderer::ModelMatrix() const {
  return glm::scale(transform().localToWorld(), size);
}

std::vector<MeshRenderer*> MeshRenderer::AllVisible(engine::Engine& engine) {
  std::vector<MeshRenderer*> out;
  for (engine::SceneObject* o : engine.AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (MeshRenderer* m : o->GetComponents<MeshRenderer>())
      if (m->enabled()) out.push_back(m);
  }
  return out;
}

void MeshRenderer::Register(engine::TypeRegistry& registry) {
  registry.Enum<MeshShape>(
      "MeshShape", {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}});
  registry.Component<MeshRenderer>("MeshRenderer")
      .Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size, engine::limits::kSize);
}

}  // namespace render

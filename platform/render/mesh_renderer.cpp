/*
 * Lets content describe a drawn shape, and tracks the enabled ones in the engine's list that
 * AllVisible returns.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/codec.h"
#include "platform/render/enabled_list.h"

namespace render {

engine::Mat4 MeshRenderer::ModelMatrix() const {
  // Size is applied before the object's own matrix, so it stretches along local axes: a size of 2
  // on an object scaled by 3 comes out 6 wide.
  return glm::scale(transform().localToWorld(), size);
}

const std::vector<MeshRenderer*>& MeshRenderer::AllVisible(engine::Engine& engine) {
  return EnabledList<MeshRenderer>::Of(engine);
}

void MeshRenderer::OnEnabled() {
  EnabledList<MeshRenderer>::Add(*this);
}

void MeshRenderer::OnDisabled() {
  EnabledList<MeshRenderer>::Remove(*this);
}

void MeshRenderer::Register(engine::TypeRegistry& registry) {
  {
    std::vector<std::pair<std::string, int>> materials;
    // The names come from the same table InfoOf reads, so a new material needs kMaterialCount
    // raised and a row there, but no edit here. Wood, for instance, registers as 7.
    for (int i = 0; i < kMaterialCount; ++i)
      materials.emplace_back(std::string(InfoOf(static_cast<Material>(i)).name), i);
    registry.Enum<Material>("Material", std::move(materials));
  }
  registry.Enum<MeshShape>(
      "MeshShape", {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}});
  registry.Component<MeshRenderer>("MeshRenderer")
      .Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size, engine::limits::kSize)
      .Field("material", &MeshRenderer::material)
      .Field("batchStatic", &MeshRenderer::batchStatic)
      .Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace render

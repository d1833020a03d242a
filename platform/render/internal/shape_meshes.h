#pragma once
// Vertex data of the renderer's shapes: positions and outward normals, indexed
// triangles. Every shape fits a 1 x 1 x 1 box centred on the origin (the plane lies at
// y = 0), except the capsule, whose height is `capsuleHeight` times its diameter of 1.

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace render {

struct MeshData {
  std::vector<float> vertices;  // x, y, z, nx, ny, nz per vertex
  std::vector<uint32_t> indices;
};

MeshData BuildShape(MeshShape shape, float capsuleHeight = 2);

}  // namespace render

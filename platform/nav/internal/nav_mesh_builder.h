#pragma once
// Private to the navigation module (and its benchmark): Recast's build from triangles to
// a Detour navigation mesh, and the conversion between our left-handed space and
// Recast's right-handed one.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh_settings.h"

class dtNavMesh;

namespace nav {

// Recast and Detour are y-up and right-handed; we are y-up and left-handed (+z forward).
// Mirroring z converts both ways; it also turns every triangle's winding over.
inline void ToRecast(engine::Vec3 v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}
inline engine::Vec3 FromRecast(const float v[3]) {
  return {v[0], v[1], -v[2]};
}

// Every polygon of our meshes carries this flag: Detour's filters skip polygons whose
// flags are zero.
inline constexpr unsigned short kWalkableFlag = 1;

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavMeshBuildResult {
  NavMeshPtr mesh;
  int polygonCount = 0;
  std::string error;  // why there is no mesh
};

// `vertices` in our space; `indices` three a triangle, wound so that cross(b - a, c - a)
// points out of the solid (physics::AppendTriangles).
NavMeshBuildResult BuildNavMesh(const NavMeshBuildSettings& settings,
                                const std::vector<engine::Vec3>& vertices,
                                const std::vector<int>& indices);

}  // namespace nav

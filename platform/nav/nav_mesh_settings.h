#pragma once
// How a scene's navigation mesh is built: the size of the agents it serves and the
// resolution of the voxel grid. Put one on any object of a level scene; a scene without
// one is built with these defaults.

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace nav {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;  // highest ledge an agent steps up
  float agentMaxSlope = 45;    // degrees
  float cellSize = 0.3f;       // horizontal voxel size; smaller is finer and slower
  float cellHeight = 0.2f;
  int layerMask = -1;  // layers of the static geometry that make up the mesh
};

class NavMeshSettings final : public engine::Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45;
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  int layerMask = -1;

  NavMeshBuildSettings buildSettings() const {
    return {agentRadius, agentHeight, agentMaxClimb, agentMaxSlope,
            cellSize,    cellHeight,  layerMask};
  }
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace nav

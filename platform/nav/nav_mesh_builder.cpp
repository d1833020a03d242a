/*
 * Turns a triangle soup into a single-tile Detour navigation mesh. Vertices are converted to
 * Recast's space, voxelised into a heightfield, filtered, compacted, split into regions, traced as
 * contours and joined into polygons with a detail mesh, which Detour then packs into one data
 * block. Each stage reads what the one before it produced, so their order is fixed. A stage that
 * fails stores a message in the result and returns, and the smart pointers free whatever had been
 * built by then.
 */
#include "nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/content_limits.h"

namespace nav {

// Frees the tile data along with the mesh, since BuildNavMesh hands that block over with
// DT_TILE_FREE_DATA.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

namespace {

// RAII for each stage of the Recast build.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Span heights are stored in 13 bits.
constexpr int kMaxNavLayers = 8000;

}  // namespace

// On success the result holds a mesh; on failure the mesh stays null and `error` says why, which
// is how NavWorld::Rebuild tells them apart. `indices` holds three entries per triangle. The layer
// mask is not read here: Rebuild applies it while gathering the geometry.
NavMeshBuildResult BuildNavMesh(const NavMeshBuildSettings& s,
                                const std::vector<engine::Vec3>& vertices,
                                const std::vector<int>& indices) {
  NavMeshBuildResult result;
  const int vertexCount = static_cast<int>(vertices.size());
  // Integer division ignores an incomplete last triangle: 8 indices give 2 triangles, and the copy
  // loop below stops at the same place.
  const int triangleCount = static_cast<int>(indices.size() / 3);
  if (vertexCount == 0 || triangleCount == 0) {
    result.error = "no static geometry";
    return result;
  }
  // Negated comparisons also reject NaN, which fails every ordered comparison. The sum is finite
  // only if each of its terms is.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
      !std::isfinite(s.cellSize + s.cellHeight + s.agentHeight + s.agentRadius + s.agentMaxClimb)) {
    result.error = "bad navigation mesh settings";
    return result;
  }

  std::vector<float> verts(vertices.size() * 3);
  for (size_t i = 0; i < vertices.size(); ++i) ToRecast(vertices[i], &verts[i * 3]);
  std::vector<int> tris(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    // The mirror turned the winding over; turn it back so that up-facing stays walkable.
    tris[t] = indices[t];
    tris[t + 1] = indices[t + 2];
    tris[t + 2] = indices[t + 1];
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.9f);
  // Recast takes these limits in whole cells, rounded to the cautious side: height and radius up,
  // climb down. With the defaults, a radius of 0.5 over 0.3 cells is 1.67 and becomes 2 cells, so
  // agents keep 0.6 from walls.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(std::max(s.agentMaxClimb, 0.0f) / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells: isolated regions under 64 are dropped, and those under 400 are
  // merged into a neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's own limit per polygon; dtCreateNavMeshData refuses more.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = 1 * cfg.ch;
  rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
  // The grid is checked before anything is allocated: a level far larger than its cells
  // would take gigabytes and minutes, or overflow the grid's integer sizes.
  const double columns = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  const double rows = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  const double layers = std::ceil((static_cast<double>(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch);
  // Compared as doubles because the product could overflow an int. With the default cell height of
  // 0.2, 8000 layers span 1600 units.
  if (!(columns * rows <= engine::limits::kMaxNavCells) || !(layers <= kMaxNavLayers)) {
    result.error =
        "the level needs " + std::to_string(static_cast<long long>(std::min(columns, 1e15))) +
        " x " + std::to_string(static_cast<long long>(std::min(rows, 1e15))) + " x " +
        std::to_string(static_cast<long long>(std::min(layers, 1e15))) + " cells; at most " +
        std::to_string(static_cast<long long>(engine::limits::kMaxNavCells)) + " across and " +
        std::to_string(kMaxNavLayers) + " high fit";
    return result;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    result.error = "out of memory for the heightfield";
    return result;
  }
  // Marking changes only triangles within the slope limit. Steeper ones keep the null area but are
  // still rasterised, so they block the space they fill.
  std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(),
                          triangleCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(),
                            triangleCount, *solid, cfg.walkableClimb)) {
    result.error = "rasterising failed";
    return result;
  }
  // This filter can make spans walkable again, so it runs before the two that take walkability
  // away.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    result.error = "compacting the heightfield failed";
    return result;
  }
  solid.reset();
  // Eroding by the agent's radius lets later path queries treat the agent as a point. The
  // watershed regions need the distance field, so it comes first.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    result.error = "building regions failed";
    return result;
  }
  std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    result.error = "building contours failed";
    return result;
  }
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
    result.error = "building polygons failed";
    return result;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    result.error = "building the detail mesh failed";
    return result;
  }
  // An empty polygon mesh is not an error to Recast, so it gets its own message before Detour
  // would refuse it.
  if (poly->npolys == 0) {
    result.error = "nothing walkable";
    return result;
  }
  for (int i = 0; i < poly->npolys; ++i) {
    // Walkable ground becomes Detour area 0. The flag matters too: a default query filter skips
    // polygons whose flags are all zero.
    if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = 0;
    poly->flags[i] = kWalkableFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour wants these in world units, so the unrounded settings go in, not the cell counts from
  // `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    result.error = "creating the navigation mesh data failed (too many vertices for one tile?)";
    return result;
  }
  NavMeshPtr mesh(dtAllocNavMesh());
  // Once init succeeds the mesh owns `data` and frees it when destroyed.
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh did not take ownership
    result.error = "initialising the navigation mesh failed";
    return result;
  }
  result.mesh = std::move(mesh);
  result.polygonCount = poly->npolys;
  return result;
}

}  // namespace nav

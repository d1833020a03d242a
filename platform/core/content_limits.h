#pragma once
// What content may ask for, chosen from what a phone holds. Loading refuses a value
// beyond these with the file and JSON path (docs/CONTENT.md, "Limits").

#include "platform/core/type_registry.h"

namespace engine::limits {

// Every position coordinate, scale factor and size in units: a kilometre across.
inline constexpr double kWorldExtent = 1000;
inline constexpr FieldRange kCoordinate{-kWorldExtent, kWorldExtent};
inline constexpr FieldRange kSize{0, kWorldExtent};
// Speeds in units (or degrees) per second.
inline constexpr FieldRange kSpeed{0, 1000};
inline constexpr FieldRange kAngularSpeed{0, 100000};
// Durations and intervals in seconds.
inline constexpr FieldRange kDuration{0, 3600};
// Objects a pool makes at start-up, and particles one burst emits.
inline constexpr int kMaxPoolSize = 500;
inline constexpr int kMaxParticleBurst = 1000;
// Cells of a navigation mesh's voxel grid, across the whole level (1024 x 1024).
inline constexpr double kMaxNavCells = 1024.0 * 1024.0;

}  // namespace engine::limits

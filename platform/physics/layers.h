#pragma once
// Layer masks for physics queries: bit n stands for SceneObject::layer() n (0..31).

#include <cstdint>

namespace physics {

using LayerMask = uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// Colliders on this layer are skipped by queries that use the default layers.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
constexpr LayerMask AllLayersExcept(int layer) {
  return ~LayerBit(layer);
}
constexpr bool InMask(LayerMask mask, int layer) {
  return (mask & LayerBit(layer)) != 0;
}

// Whether a query reports trigger volumes. Queries skip them unless asked: a shot or a
// stand-up check should not stop at an invisible pick-up zone.
enum class TriggerQuery { Ignore, Collide };

}  // namespace physics

#pragma once
// The layer collision matrix of a level: which pairs of layers report contacts and trigger
// entries to each other. One per level scene; every pair collides unless it is listed.
// Queries (ray casts, overlaps, sweeps) are not affected: they take their own masks.
//
//   {"type": "PhysicsSettings", "ignoredLayerPairs": [[8, 8], [8, 0]]}

#include <vector>

#include "platform/core/codec.h"
#include "platform/core/component.h"

namespace physics {

// Two layers 0 to 31; JSON [a, b].
struct LayerPair {
  int a = 0;
  int b = 0;
  bool operator==(const LayerPair&) const = default;
};

class PhysicsSettings final : public engine::Component {
 public:
  std::vector<LayerPair> ignoredLayerPairs;
  static void Register(engine::TypeRegistry& registry);
};

}  // namespace physics

namespace engine {
template <>
struct Codec<physics::LayerPair> {
  static void Load(const Json& j, physics::LayerPair& v, LoadContext& ctx);
  static Json Dump(const physics::LayerPair& v, DumpContext& ctx);
};
}  // namespace engine

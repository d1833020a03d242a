/*
 * Reads and writes a layer pair as a two-element JSON array, and registers the component that
 * lists such pairs. PhysicsWorld applies the list when a scene activates, in both directions for
 * each pair.
 */
#include "platform/physics/physics_settings.h"

#include <string>

namespace engine {

void Codec<physics::LayerPair>::Load(const Json& j, physics::LayerPair& v, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 2) ctx.Fail("a layer pair is a list of two layers 0 to 31");
  int layers[2] = {0, 0};
  for (size_t i = 0; i < 2; ++i) {
    PathScope scope(ctx, std::to_string(i));
    if (!j[i].is_number_integer()) ctx.Fail("expected a layer number 0 to 31");
    // Read as 64 bits so that the range check sees the real value: 4294967296 narrowed to int
    // first would pass as layer 0.
    const auto layer = j[i].get<int64_t>();
    if (layer < 0 || layer > 31) ctx.Fail("layer " + std::to_string(layer) + " is not 0 to 31");
    layers[i] = static_cast<int>(layer);
  }
  v = {layers[0], layers[1]};
}

Json Codec<physics::LayerPair>::Dump(const physics::LayerPair& v, DumpContext&) {
  return Json::array({v.a, v.b});
}

}  // namespace engine

namespace physics {

void PhysicsSettings::Register(engine::TypeRegistry& registry) {
  registry.Component<PhysicsSettings>("PhysicsSettings")
      .Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
}

}  // namespace physics

/*
 * Turns layer masks in content into bits and back, and registers the movement tuning types under
 * their content names. Load takes a mask as an integer or as a list of layers, and both forms end
 * in the same bits. Dump writes the list form only, so a mask given as 257 is saved as [0, 8].
 */
#include "character/fps_movement_settings.h"

#include <string>

#include "platform/core/codec.h"

namespace engine {

void Codec<character::LayerSelection>::Load(const Json& j, character::LayerSelection& v,
                                            LoadContext& ctx) {
  if (j.is_number_integer()) {
    // Read as a signed 64-bit value so that the range check sees the number before the cast
    // narrows it. 4294967296 is refused here, where a 32-bit cast would turn it into 0, a mask of
    // no layers.
    const auto bits = j.get<int64_t>();
    if (bits < 0 || bits > static_cast<int64_t>(physics::kAllLayers))
      ctx.Fail("a layer mask is a list of layers 0 to 31 or a bit mask 0 to 4294967295");
    v.bits = static_cast<physics::LayerMask>(bits);
    return;
  }
  if (!j.is_array()) ctx.Fail("a layer mask is a list of layers 0 to 31 or a bit mask");
  // Gathered in a local and stored in v after the loop, once the whole list has been read. An
  // empty list gives 0, and a repeated layer sets the same bit again.
  physics::LayerMask bits = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope scope(ctx, std::to_string(i));
    if (!j[i].is_number_integer()) ctx.Fail("expected a layer number 0 to 31");
    const auto layer = j[i].get<int64_t>();
    if (layer < 0 || layer > 31) ctx.Fail("layer " + std::to_string(layer) + " is not 0 to 31");
    bits |= physics::LayerBit(static_cast<int>(layer));
  }
  v.bits = bits;
}

Json Codec<character::LayerSelection>::Dump(const character::LayerSelection& v, DumpContext&) {
  Json layers = Json::array();
  // Walks the layers upwards, so the order and repeats of a loaded list are not kept: [8, 0, 8]
  // comes back as [0, 8].
  for (int layer = 0; layer < 32; ++layer)
    if (physics::InMask(v.bits, layer)) layers.push_back(layer);
  return layers;
}

}  // namespace engine

namespace character {

void FPSMovementSettings::Register(engine::TypeRegistry& registry) {
  registry.Record<GaitSettings>("GaitSettings")
      .Field("velocity", &GaitSettings::velocity, engine::limits::kSpeed)
      .Field("velocitySmoothing", &GaitSettings::velocitySmoothing);
  // The numbers repeat the enumerator values in the header, so a change to one needs the same
  // change in the other.
  registry.Enum<FPSMovementState>(
      "FPSMovementState",
      {{"Idle", 0}, {"Walking", 1}, {"Sprinting", 2}, {"InAir", 3}, {"Sliding", 4}});
  registry.Enum<FPSPoseState>("FPSPoseState", {{"Standing", 0}, {"Crouching", 1}, {"Prone", 2}});
  // The strings are the keys used in content; renaming one cuts it off from existing files, while
  // renaming only the member does not.
  registry.Asset<FPSMovementSettings>("FPSMovementSettings")
      .Field("groundMask", &FPSMovementSettings::groundMask)
      .Field("idle", &FPSMovementSettings::idle)
      .Field("prone", &FPSMovementSettings::prone)
      .Field("crouching", &FPSMovementSettings::crouching)
      .Field("walking", &FPSMovementSettings::walking)
      .Field("sprinting", &FPSMovementSettings::sprinting)
      .Field("accelerationCurve", &FPSMovementSettings::accelerationCurve)
      .Field("crouchRatio", &FPSMovementSettings::crouchRatio)
      .Field("proneTransitionDuration", &FPSMovementSettings::proneTransitionDuration,
             engine::limits::kDuration)
      .Field("jumpHeight", &FPSMovementSettings::jumpHeight, engine::limits::kSize)
      .Field("airFriction", &FPSMovementSettings::airFriction)
      .Field("airVelocity", &FPSMovementSettings::airVelocity, engine::limits::kSpeed)
      .Field("maxFallVelocity", &FPSMovementSettings::maxFallVelocity, engine::limits::kSpeed)
      .Field("gravity", &FPSMovementSettings::gravity)
      .Field("slideCurve", &FPSMovementSettings::slideCurve)
      .Field("slideSpeed", &FPSMovementSettings::slideSpeed, engine::limits::kSpeed)
      .Field("slideDirectionSmoothing", &FPSMovementSettings::slideDirectionSmoothing);
}

}  // namespace character

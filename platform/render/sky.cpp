/*
 * Supplies the sky's colours and fog as a SkyLook, either from a Sky component's fields or from a
 * camera's clear colour. The enable and disable hooks keep the engine's list of skies current, and
 * Main returns the front of that list.
 */
#include "platform/render/sky.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/render/enabled_list.h"

namespace render {

SkyLook Sky::ToLook() const {
  SkyLook s;
  s.zenith = engine::Vec3(zenithColor);
  s.horizon = engine::Vec3(horizonColor);
  s.ground = engine::Vec3(groundColor);
  // The fields can hold out-of-range values, so limits are applied on this copy and the component
  // stays as set.
  s.sunSize = std::clamp(sunSize, 0.0f, 20.0f);
  s.ambientStrength = std::max(0.0f, ambientStrength);
  s.fogDistance = std::max(0.0f, fogDistance);
  return s;
}

Sky* Sky::Main(engine::Engine& engine) {
  const std::vector<Sky*>& skies = EnabledList<Sky>::Of(engine);
  return skies.empty() ? nullptr : skies.front();
}

void Sky::OnEnabled() {
  EnabledList<Sky>::Add(*this);
}

void Sky::OnDisabled() {
  EnabledList<Sky>::Remove(*this);
}

void Sky::Register(engine::TypeRegistry& registry) {
  registry.Component<Sky>("Sky")
      .Field("zenithColor", &Sky::zenithColor)
      .Field("horizonColor", &Sky::horizonColor)
      .Field("groundColor", &Sky::groundColor)
      .Field("sunSize", &Sky::sunSize)
      .Field("ambientStrength", &Sky::ambientStrength)
      .Field("fogDistance", &Sky::fogDistance);
}

SkyLook SkyFromClearColor(engine::Vec3 clearColor, float farClip) {
  SkyLook s;
  s.horizon = clearColor;
  // Red and green are cut more than blue: (0.3, 0.6, 0.9) gives a zenith of (0.225, 0.51, 0.9) and
  // a ground grey of 0.3.
  s.zenith = clearColor * engine::Vec3(0.75f, 0.85f, 1.0f);
  const float grey = (clearColor.r + clearColor.g + clearColor.b) / 3;
  s.ground = engine::Vec3(grey * 0.5f);
  s.sunSize = 0;
  // A farClip of 100 gives 23; values under 10 count as 10, which keeps the distance above 0, the
  // setting for no fog.
  s.fogDistance = std::max(10.0f, farClip) * 0.23f;  // the old haze: e^-3 at the far plane
  return s;
}

}  // namespace render

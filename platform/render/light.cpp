/*
 * Supplies the light values the scene is shaded with. Enabling and disabling a light keeps the
 * engine's list current, and the front entry of that list is the one converted, or fixed values
 * when the list is empty.
 */
#include "platform/render/light.h"

#include "platform/core/codec.h"
#include "platform/render/enabled_list.h"

namespace render {

Lighting Light::ToLighting() const {
  Lighting l;
  l.direction = engine::SafeNormalize(transform().forward());
  // A zero vector would give the shading no direction to work with, so the light then points
  // straight down.
  if (l.direction == engine::Vec3(0)) l.direction = {0, -1, 0};
  // Intensity scales this colour only, not the ambient: at 2 the default colour becomes (2, 1.94,
  // 1.8).
  l.color = engine::Vec3(color) * intensity;
  l.ambient = engine::Vec3(ambientColor);
  return l;
}

Light* Light::Main(engine::Engine& engine) {
  const std::vector<Light*>& lights = EnabledList<Light>::Of(engine);
  return lights.empty() ? nullptr : lights.front();
}

void Light::OnEnabled() {
  EnabledList<Light>::Add(*this);
}

void Light::OnDisabled() {
  EnabledList<Light>::Remove(*this);
}

void Light::Register(engine::TypeRegistry& registry) {
  registry.Enum<LightType>("LightType", {{"Directional", 0}});
  registry.Component<Light>("Light")
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor);
}

Lighting DefaultLighting() {
  Lighting l;
  // The literal is about 1.006 long; normalizing keeps the unit length Lighting promises.
  l.direction = glm::normalize(engine::Vec3(0.35f, -0.8f, 0.5f));
  l.color = engine::Vec3(0.95f);
  l.ambient = engine::Vec3(0.35f);
  return l;
}

Lighting SceneLighting(engine::Engine& engine) {
  const Light* light = Light::Main(engine);
  return light ? light->ToLighting() : DefaultLighting();
}

}  // namespace render

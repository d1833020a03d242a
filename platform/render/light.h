#pragma once
// A directional light: parallel rays along its object's forward axis (+z), plus the
// ambient light that lifts the unlit sides. The renderer uses the first enabled light
// it finds; without one it falls back to DefaultLighting().

#include "platform/core/engine.h"

namespace render {

enum class LightType { Directional = 0 };

struct Lighting {
  engine::Vec3 direction{0, -1, 0};  // where the light travels, unit length
  engine::Vec3 color{1};             // colour times intensity
  engine::Vec3 ambient{0.3f};
};

class Light final : public engine::Component {
 public:
  LightType type = LightType::Directional;
  engine::Vec4 color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  engine::Vec4 ambientColor{0.36f, 0.4f, 0.48f, 1};

  Lighting ToLighting() const;

  // The first light enabled (and still enabled) on an active object, or null.
  static Light* Main(engine::Engine& engine);
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// A soft light from above and ahead, for scenes without a Light.
Lighting DefaultLighting();
// The light of the scene as the renderer uses it.
Lighting SceneLighting(engine::Engine& engine);

}  // namespace render

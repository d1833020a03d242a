#pragma once
// The sky of a level: a colour gradient from the ground below the horizon through the
// horizon to the zenith, with the sun drawn where the scene's Light comes from. The same
// gradient lights the scene as ambient light (surfaces facing up get the zenith's colour,
// those facing down the ground's), and distant things fade into the horizon's colour:
// at `fogDistance` units from the eye half of a surface's colour is fog.
//
// The first Sky enabled (and still enabled) on an active object is the sky; without one
// the camera's clear colour makes a plain one (SkyFromClearColor).

#include "platform/core/engine.h"

namespace render {

struct SkyLook {
  engine::Vec3 zenith{0.3f, 0.5f, 0.85f};
  engine::Vec3 horizon{0.7f, 0.8f, 0.9f};
  engine::Vec3 ground{0.35f, 0.33f, 0.3f};
  float sunSize = 2;          // angular radius of the disc, degrees (0: no disc)
  float ambientStrength = 1;  // how much of the gradient reaches the surfaces
  float fogDistance = 0;      // 0: no fog
};

class Sky final : public engine::Component {
 public:
  engine::Vec4 zenithColor{0.32f, 0.52f, 0.86f, 1};
  engine::Vec4 horizonColor{0.72f, 0.82f, 0.92f, 1};
  engine::Vec4 groundColor{0.36f, 0.34f, 0.3f, 1};
  float sunSize = 2;
  float ambientStrength = 1;
  float fogDistance = 120;

  SkyLook ToLook() const;

  // The sky of the loaded scenes, or null.
  static Sky* Main(engine::Engine& engine);
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// A sky for scenes without one: the clear colour at the horizon, a deeper zenith, a
// greyed ground; fog thin enough that the far plane is mostly sky.
SkyLook SkyFromClearColor(engine::Vec3 clearColor, float farClip);

}  // namespace render

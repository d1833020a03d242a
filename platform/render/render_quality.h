#pragma once
// How much the renderer spends on a frame: Low, Medium or High. Each level sets the
// shadow map's resolution and reach, the scale at which the 3D scene is drawn (the user
// interface always draws at the screen's own resolution) and how near the fog comes.
//
// The player's choice is kept in the store under "RENDER_QUALITY" (0 low, 1 medium,
// 2 high). Without a choice (or with a value out of range) the level follows the screen:
// small screens afford High, phone screens up to 2600 x 1000 Medium, larger ones Low.

#include <string_view>

#include "platform/core/engine.h"

namespace render {

enum class Quality { Low = 0, Medium = 1, High = 2 };

struct QualityProfile {
  int shadowMapSize;     // texels along each side
  float shadowDistance;  // units from the eye that cast and receive shadows
  float renderScale;     // of the framebuffer, for the 3D scene
  float fogScale;        // times the sky's fog distance
};

const QualityProfile& ProfileOf(Quality quality);
// The level a screen of this size gets when the player has not chosen.
Quality DefaultQualityFor(int width, int height);
// "低", "中", "高": as the settings show it.
std::string_view QualityLabel(Quality quality);

class RenderQuality {
 public:
  static constexpr const char* kStoreKey = "RENDER_QUALITY";

  // The chosen level, or the screen's default; read from the store once per engine.
  static Quality Current(engine::Engine& engine);
  // Applies at the next frame and stores the choice (a store that cannot write is logged
  // and the choice kept for this run).
  static void Set(engine::Engine& engine, Quality quality);
};

}  // namespace render

/*
 * Turns a stored or default picture quality into the numbers the renderer works with. Current
 * reads the store once and keeps the outcome in a per-engine State; Set overwrites that state
 * first and then tries to store it. Without a choice the level is worked out from the engine's
 * screen size at each call.
 */
#include "platform/render/render_quality.h"

#include <array>
#include <stdexcept>

#include "platform/store/key_value_store.h"

namespace render {
namespace {

// Indexed by the Quality value, so the rows must stay in the order Low, Medium, High.
constexpr std::array<QualityProfile, 3> kProfiles{{
    {1024, 24, 0.7f, 0.6f},
    {1536, 32, 0.85f, 0.8f},
    {2048, 40, 1.0f, 1.0f},
}};

struct State {
  bool loaded = false;
  bool chosen = false;
  Quality quality = Quality::High;
};

}  // namespace

const QualityProfile& ProfileOf(Quality quality) {
  return kProfiles[static_cast<size_t>(quality)];
}

Quality DefaultQualityFor(int width, int height) {
  // Widened before multiplying, so large sizes cannot overflow int. 1280 x 720 is 921,600 (High),
  // 1920 x 1080 is 2,073,600 (Medium), 2560 x 1440 is 3,686,400 (Low).
  const long long pixels = static_cast<long long>(width) * height;
  if (pixels <= 1'000'000) return Quality::High;
  if (pixels <= 2'600'000) return Quality::Medium;
  return Quality::Low;
}

std::string_view QualityLabel(Quality quality) {
  switch (quality) {
    case Quality::Low:
      return "低";
    case Quality::Medium:
      return "中";
    case Quality::High:
      return "高";
  }
  return "高";
}

Quality RenderQuality::Current(engine::Engine& engine) {
  State& s = engine.Local<State>();
  if (!s.loaded) {
    s.loaded = true;
    if (const engine::KeyValueStore* store = engine::KeyValueStore::Of(engine))
      if (const std::optional<int> v = store->Find(kStoreKey)) {
        if (*v >= 0 && *v <= 2) {
          s.chosen = true;
          s.quality = static_cast<Quality>(*v);
        } else {
          engine.log().Write("render quality: stored value " + std::to_string(*v) +
                             " is not 0, 1 or 2; the screen's default applies");
        }
      }
  }
  return s.chosen ? s.quality : DefaultQualityFor(engine.screenWidth(), engine.screenHeight());
}

void RenderQuality::Set(engine::Engine& engine, Quality quality) {
  State& s = engine.Local<State>();
  // Marked as loaded so that a later Current does not put an older stored value over this choice.
  s.loaded = true;
  s.chosen = true;
  s.quality = quality;
  if (engine::KeyValueStore* store = engine::KeyValueStore::Of(engine)) {
    try {
      store->SetInt(kStoreKey, static_cast<int>(quality));
    } catch (const std::runtime_error& e) {
      engine.log().Write(std::string("render quality: not stored: ") + e.what());
    }
  }
}

}  // namespace render

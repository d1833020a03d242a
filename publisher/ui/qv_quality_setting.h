#pragma once
// The boot screen's picture-quality choice: three buttons (low, medium, high) and a label.
// The chosen one is lit; pressing another applies it to the renderer at the next frame and
// stores it (render/render_quality.h), so it holds at the next start of the app.

#include "platform/core/engine.h"
#include "platform/render/render_quality.h"

namespace ui {
class Button;
class Image;
class TextLabel;
}  // namespace ui

namespace publisher {

class QV_QualitySetting final : public engine::Component {
 public:
  engine::Ref<ui::Button> _lowButton;
  engine::Ref<ui::Button> _mediumButton;
  engine::Ref<ui::Button> _highButton;
  engine::Ref<ui::TextLabel> _qualityLabel;  // may be empty
  engine::Vec4 chosenColor{0.97f, 0.6f, 0.18f, 1};
  engine::Vec4 otherColor{0.25f, 0.28f, 0.36f, 1};

  // Applies and stores a level: 0 low, 1 medium, 2 high (anything else is refused, logged).
  void SetQuality(int level);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;

 private:
  void Show(render::Quality quality);
};

}  // namespace publisher

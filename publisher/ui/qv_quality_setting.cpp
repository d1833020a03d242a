/*
 * Links three quality buttons to the renderer's setting and shows which one is active. A click
 * goes to SetQuality, which checks the level, hands it to RenderQuality and repaints through Show;
 * the first frame calls Show alone, with the current setting.
 */
#include "publisher/ui/qv_quality_setting.h"

#include <string>

#include "platform/core/codec.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace publisher {

void QV_QualitySetting::Register(engine::TypeRegistry& registry) {
  registry.Component<QV_QualitySetting>("QV_QualitySetting")
      .Field("_lowButton", &QV_QualitySetting::_lowButton)
      .Field("_mediumButton", &QV_QualitySetting::_mediumButton)
      .Field("_highButton", &QV_QualitySetting::_highButton)
      .Field("_qualityLabel", &QV_QualitySetting::_qualityLabel)
      .Field("chosenColor", &QV_QualitySetting::chosenColor)
      .Field("otherColor", &QV_QualitySetting::otherColor)
      .Method("SetQuality", &QV_QualitySetting::SetQuality);
}

void QV_QualitySetting::OnFirstFrame() {
  engine::Ref<QV_QualitySetting> self = this;
  // The position in this array is the level passed on, so the order low, medium, high must match
  // the numbering of render::Quality and the array in Show.
  const engine::Ref<ui::Button> buttons[3] = {_lowButton, _mediumButton, _highButton};
  for (int level = 0; level < 3; ++level)
    if (ui::Button* b = buttons[level].Get())
      b->clicked.Add([self, level] {
        if (QV_QualitySetting* s = self.Get()) s->SetQuality(level);
      });
  Show(render::RenderQuality::Current(engine()));
}

void QV_QualitySetting::SetQuality(int level) {
  // Checked before the cast, since the method is also registered by name: a 3 is logged and
  // changes nothing.
  if (level < 0 || level > 2) {
    LogLine("画质设置：无效的等级 " + std::to_string(level));
    return;
  }
  const auto quality = static_cast<render::Quality>(level);
  render::RenderQuality::Set(engine(), quality);
  Show(quality);
}

void QV_QualitySetting::Show(render::Quality quality) {
  // With quality 1 the medium button gets chosenColor and the other two otherColor; unset buttons
  // and those without an Image are skipped.
  const engine::Ref<ui::Button> buttons[3] = {_lowButton, _mediumButton, _highButton};
  for (int level = 0; level < 3; ++level)
    if (ui::Button* b = buttons[level].Get())
      if (auto* image = b->object().GetComponent<ui::Image>())
        image->color = level == static_cast<int>(quality) ? chosenColor : otherColor;
  if (ui::TextLabel* label = _qualityLabel.Get())
    label->text = "画质：" + std::string(render::QualityLabel(quality));
}

}  // namespace publisher

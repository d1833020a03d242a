#pragma once
// A simple periodic reminder: a panel (the component's first child) that first shows
// after 60 s of game time and then every 48 s, its confirm button locked behind a
// "3", "2", "1" countdown. Confirming it raises the boot canvas's show-information
// event with "继续游戏" and hides the panel.

#include "platform/core/engine.h"

namespace ui {
class Button;
class TextLabel;
}  // namespace ui

namespace publisher {

class TipTimer final : public engine::Component {
 public:
  static constexpr float kFirstTipSeconds = 60;  // game time
  static constexpr float kTipIntervalSeconds = 48;
  static constexpr int kCountdownSeconds = 3;

  engine::Ref<engine::SceneObject> TipPanel;  // the first child, taken on the first frame
  engine::Ref<ui::Button> Confirm_btn;
  engine::Ref<ui::TextLabel> Confirm_Text;  // the label under Confirm_btn, taken on the first frame

  void ShowTip();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;

 private:
  void Confirm();
  engine::Sequence Countdown();
};

}  // namespace publisher

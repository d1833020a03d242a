/*
 * Runs a reminder that keeps renewing itself: first-frame setup binds the panel, label and click
 * handler and schedules ShowTip, which shows the panel, starts the countdown and schedules its own
 * next run. Confirm hides the panel but leaves that schedule going.
 */
#include "publisher/ui/tip_timer.h"

#include <string>

#include "platform/core/codec.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "publisher/ui/qv_canvas_controller.h"

namespace publisher {

void TipTimer::Register(engine::TypeRegistry& registry) {
  registry.Component<TipTimer>("TipTimer")
      .Field("TipPanel", &TipTimer::TipPanel)
      .Field("Confirm_btn", &TipTimer::Confirm_btn)
      .Field("Confirm_Text", &TipTimer::Confirm_Text)
      .Method("ShowTip", &TipTimer::ShowTip);
}

void TipTimer::OnFirstFrame() {
  const auto& children = transform().children();
  TipPanel = children.empty() ? nullptr : &children.front()->object();
  if (ui::Button* button = Confirm_btn.Get()) {
    Confirm_Text = button->object().GetComponentInChildren<ui::TextLabel>(true);
    // The handler looks the component up again on each click, so a click that finds it gone does
    // nothing.
    engine::Ref<TipTimer> self = this;
    button->clicked.Add([self] {
      if (TipTimer* t = self.Get()) t->Confirm();
    });
  }
  engine::SetShown(TipPanel, false);
  Schedule("ShowTip", kFirstTipSeconds);
}

void TipTimer::ShowTip() {
  engine::SetShown(TipPanel, true);
  if (ui::Button* button = Confirm_btn.Get()) button->SetEnabled(false);
  StartSequence(Countdown());
  // Scheduled whether or not the tip gets confirmed, so the 48 s count from this showing, not from
  // its dismissal.
  Schedule("ShowTip", kTipIntervalSeconds);
}

engine::Sequence TipTimer::Countdown() {
  for (int i = kCountdownSeconds; i >= 1; --i) {
    if (ui::TextLabel* caption = Confirm_Text.Get()) caption->text = std::to_string(i);
    co_await engine::Seconds(1);
  }
  if (ui::TextLabel* caption = Confirm_Text.Get()) caption->text = "确认";
  if (ui::Button* button = Confirm_btn.Get()) button->SetEnabled(true);
}

void TipTimer::Confirm() {
  // Without listeners the event is skipped, but the panel still hides.
  if (QV_CanvasController::ShowPausePanel.size() > 0)
    QV_CanvasController::ShowPausePanel.Raise("继续游戏");
  engine::SetShown(TipPanel, false);
}

}  // namespace publisher

#include "publisher/ui/qv_canvas_controller.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "publisher/ads/qv_ad_manager.h"

namespace publisher {

using engine::SetShown;

void QV_CanvasController::Register(engine::TypeRegistry& registry) {
  registry.Component<QV_CanvasController>("QV_CanvasController")
      .Field("MINI_LOADING_TIME", &QV_CanvasController::MINI_LOADING_TIME)
      .Field("HomePanel", &QV_CanvasController::HomePanel)
      .Field("LoadingPanel", &QV_CanvasController::LoadingPanel)
      .Field("PausePanel", &QV_CanvasController::PausePanel)
      .Field("StartButton", &QV_CanvasController::StartButton)
      .Field("LoadingSlider", &QV_CanvasController::LoadingSlider)
      .Field("_infoText", &QV_CanvasController::_infoText)
      .Method("StartGame", &QV_CanvasController::StartGame)
      .Method("SetUp", &QV_CanvasController::SetUp)
      .Method("CloseAllPanels", &QV_CanvasController::CloseAllPanels);
}

void QV_CanvasController::SetUp() {
  if (object().name() != kObjectName) object().SetName(kObjectName);
  if (ui::Canvas* canvas = object().GetComponent<ui::Canvas>())
    canvas->sortingOrder = kTopSortingOrder;
}

void QV_CanvasController::OnFirstFrame() {
  closeHandle_ = ALL_QV_Panel_Close.Add([this] { CloseAllPanels(); });
  showHandle_ = ShowPausePanel.Add([this](const std::string& info) { ShowPauseInfo(info); });
  // A second copy (the first scene loaded again) goes at the end of the frame; the rest
  // of its first frame still runs, and its close-all reaches the first canvas too.
  if (Registration::Claim(*this)) object().KeepAlive();
  if (ui::Slider* bar = LoadingSlider.Get()) bar->interactable = false;
  ALL_QV_Panel_Close.Raise();
  if (ui::Button* start = StartButton.Get()) {
    engine::Ref<QV_CanvasController> self = this;
    start->clicked.Add([self] {
      if (QV_CanvasController* c = self.Get()) c->StartGame();
    });
  }
  SetShown(HomePanel, true);
}

void QV_CanvasController::OnDestroyed() {
  ALL_QV_Panel_Close.Remove(closeHandle_);
  ShowPausePanel.Remove(showHandle_);
  Registration::Release(*this);
}

void QV_CanvasController::CloseAllPanels() {
  SetShown(HomePanel, false);
  SetShown(LoadingPanel, false);
  SetShown(PausePanel, false);
}

void QV_CanvasController::ShowPauseInfo(const std::string& info) {
  QVADManager::ShowOPPO();
  QVADManager::ShowVIVO();
  SetShown(PausePanel, true);
  if (ui::TextLabel* t = _infoText.Get()) t->text = info;
}

void QV_CanvasController::StartGame() {
  ALL_QV_Panel_Close.Raise();
  SetShown(LoadingPanel, true);
  StartSequence(LoadFirstScene());
}

engine::Sequence QV_CanvasController::LoadFirstScene() {
  float elapsed = 0;
  const double startedAt = time().realtimeSinceStartup;
  async = engine().LoadSceneAsync(1);
  while (!async->isDone()) {
    const float progress = async->progress();
    if (ui::Slider* bar = LoadingSlider.Get()) bar->SetValue(progress < 0.9f ? progress : 1.0f);
    co_await engine::NextFrame();
    elapsed += time().deltaTime;
  }
  if (async->failed()) {
    // Nothing was loaded (the engine logged why): the home screen comes back so the
    // player can try again, rather than an "enter the game" over the same boot screen.
    LogLine("QV_Canvas: 下一个场景加载失败");
    SetShown(LoadingPanel, false);
    SetShown(HomePanel, true);
    co_return;
  }
  if (elapsed < MINI_LOADING_TIME) {
    // The next scene is already active; it is held still, under the loading panel, for
    // the rest of the minimum loading time. A load that finished within a frame showed no
    // progress: rather than sitting full for the whole wait, the bar fills with the wait,
    // never dropping below what it showed (a load that reached 0.9 stays full).
    engine().SetTimeScale(0);
    const double waitUntil = time().realtimeSinceStartup + (MINI_LOADING_TIME - elapsed);
    while (time().realtimeSinceStartup + 1e-9 < waitUntil) {
      if (ui::Slider* bar = LoadingSlider.Get()) {
        const double share = (time().realtimeSinceStartup - startedAt) / MINI_LOADING_TIME;
        bar->SetValue(std::max(bar->value(), static_cast<float>(std::min(share, 1.0))));
      }
      co_await engine::NextFrame();
    }
  }
  if (ui::Slider* bar = LoadingSlider.Get()) bar->SetValue(1.0f);
  engine().SetTimeScale(1);
  ALL_QV_Panel_Close.Raise();
  ShowPausePanel.Raise("进入游戏");
}

}  // namespace publisher

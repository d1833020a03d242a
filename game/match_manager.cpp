#include "game/match_manager.h"

#include <charconv>
#include <string_view>

#include "game/match_events.h"
#include "platform/core/codec.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphics.h"
#include "publisher/ads/qv_ad_manager.h"

namespace game {

using engine::SetShown;
using publisher::QVADManager;

void FPSGameManager::Register(engine::TypeRegistry& registry) {
  registry.Enum<PlayerIdle>("PlayerIdle", {{"Alive", 0}, {"Die", 1}});
  registry.Component<FPSGameManager>("FPSGameManager")
      .Field("gameData", &FPSGameManager::gameData)
      .Field("magazineNum", &FPSGameManager::magazineNum)
      .Field("magazineTotal", &FPSGameManager::magazineTotal)
      .Field("CoinText", &FPSGameManager::CoinText)
      .Field("MaxEnemyText", &FPSGameManager::MaxEnemyText)
      .Field("PausePanel", &FPSGameManager::PausePanel)
      .Field("GameOverPanel", &FPSGameManager::GameOverPanel)
      .Field("GameWinPanel", &FPSGameManager::GameWinPanel)
      .Field("_PlayerIdle", &FPSGameManager::_PlayerIdle)
      .Method("GameWin", &FPSGameManager::GameWin)
      .Method("GameOver", &FPSGameManager::GameOver)
      .Method("OnPause", &FPSGameManager::OnPause)
      .Method("OnResume", &FPSGameManager::OnResume)
      .Method("OnADResume", &FPSGameManager::OnADResume)
      .Method("OnMenu", &FPSGameManager::OnMenu);
}

void FPSGameManager::OnFirstFrame() {
  engine().SetTimeScale(1);
  SetShown(PausePanel, false);
  if (gameData) gameData->Health = gameData->HealthMax;
  _PlayerIdle = PlayerIdle::Alive;
  SetShown(GameOverPanel, false);
  SetShown(GameWinPanel, false);
}

void FPSGameManager::OnAfterFrame() {
  if (!gameData || leaving_) return;
  // Escape (a phone's back key) opens the pause panel and closes it again; behind the
  // loss or the win panel it does nothing, those panels have their own buttons.
  const input::InputSystem* in = input::InputSystem::Of(engine());
  const bool finished = (GameOverPanel && GameOverPanel->activeSelf()) ||
                        (GameWinPanel && GameWinPanel->activeSelf());
  if (in && in->GetKeyDown(input::Key::Escape) && !finished && PausePanel) {
    if (PausePanel->activeSelf())
      OnResume();
    else
      OnPause();
  }
  if (gameData->LevelEnemyMaxNum <= 0) GameWin();
  if (gameData->Health <= 0 && _PlayerIdle == PlayerIdle::Alive) {
    _PlayerIdle = PlayerIdle::Die;
    GameOver();
  }
  // The character controller writes its own time scale in every per-frame step, so a
  // single 0 would pause for one frame only: the pause holds it here, as the win does.
  if (PausePanel && PausePanel->activeSelf()) engine().SetTimeScale(0);
  UpdateHud();
}

namespace {
// The label's text becomes `prefix` and the number, written into the memory it already has:
// the counts change every frame and should cost no allocation.
void ShowNumber(ui::TextLabel* label, std::string_view prefix, int value) {
  if (!label) return;
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  label->text.assign(prefix);
  label->text.append(digits, written.ptr);
}
}  // namespace

void FPSGameManager::UpdateHud() {
  ShowNumber(MaxEnemyText.Get(), "剩余敌人\n", gameData->LevelEnemyMaxNum);
  ShowNumber(magazineNum.Get(), "", gameData->magazineNum);
  ShowNumber(magazineTotal.Get(), "", gameData->DefaultBulletTotal);
  ShowNumber(CoinText.Get(), "", gameData->Coin);
}

void FPSGameManager::GameWin() {
  engine().SetTimeScale(0);
  SetShown(GameWinPanel, true);
  QVADManager::ShowADOnFinish();
}

void FPSGameManager::GameOver() {
  engine().SetTimeScale(0);
  SetShown(GameOverPanel, true);
  QVADManager::ShowADOnFinish();
}

void FPSGameManager::OnPause() {
  SetShown(PausePanel, true);
  engine().SetTimeScale(0);
  QVADManager::ShowADOnPause();
}

void FPSGameManager::OnResume() {
  SetShown(PausePanel, false);
  engine().SetTimeScale(1);
}

void FPSGameManager::OnADResume() {
  // The reward may come after the level is gone: the record and the clock are changed
  // anyway, the manager's own state only if it still exists.
  engine::Ref<FPSGameManager> self = this;
  FPSGameData* data = gameData;
  QVADManager::ShowVideo = [self, data] {
    if (data) data->Health = data->HealthMax;
    // The spawner sends the crowd round the player away: health alone would last the
    // few seconds until the next strikes.
    MatchEvents::PlayerRevived.Raise();
    if (FPSGameManager* m = self.Get()) m->_PlayerIdle = PlayerIdle::Alive;
    if (engine::Engine* e = engine::Engine::Current()) e->SetTimeScale(1);
    if (FPSGameManager* m = self.Get()) SetShown(m->GameOverPanel, false);
  };
}

void FPSGameManager::OnMenu() {
  if (gameData && GameWinPanel && GameWinPanel->activeSelf()) gameData->AddCoins(1000);
  engine().SetTimeScale(1);
  if (gameData) gameData->AddBullets(gameData->magazineNum);
  leaving_ = true;
  engine().LoadScene("Start");
  QVADManager::ShowADOnPlay();
}

}  // namespace game

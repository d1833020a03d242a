#pragma once
// The controller of a level scene: refills health at the start, shows the heads-up
// counts after every frame, decides the win and the loss, and serves the match's
// pause, game-over (revive for a rewarded video) and win panels and the way back to the
// start menu.

#include "game/game_data.h"
#include "platform/core/engine.h"

namespace ui {
class TextLabel;
}

namespace game {

class FPSGameManager final : public engine::Component {
 public:
  enum class PlayerIdle { Alive = 0, Die = 1 };

  FPSGameData* gameData = nullptr;
  engine::Ref<ui::TextLabel> magazineNum;
  engine::Ref<ui::TextLabel> magazineTotal;
  engine::Ref<ui::TextLabel> CoinText;
  engine::Ref<ui::TextLabel> MaxEnemyText;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<engine::SceneObject> GameOverPanel;
  engine::Ref<engine::SceneObject> GameWinPanel;
  PlayerIdle _PlayerIdle = PlayerIdle::Alive;

  void GameWin();
  void GameOver();
  void OnPause();
  void OnResume();
  void OnADResume();
  void OnMenu();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  void UpdateHud();
  // Set by OnMenu: the level is on its way out (the load happens at the end of the frame)
  // and must not stop time again behind the menu it leaves for.
  bool leaving_ = false;
};

}  // namespace game

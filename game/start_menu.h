#pragma once
// The controller of the start menu scene "Start": shows coins and reserve ammunition,
// leads through the choice of level, enemy kind and difficulty, loads the chosen level
// behind a loading panel, and runs the store (ammunition for coins, free ammunition and
// coins for rewarded videos). Every operation is bound to controls in the content.

#include <memory>
#include <string>

#include "game/game_data.h"
#include "platform/core/engine.h"

namespace ui {
class Button;
class Slider;
class TextLabel;
}  // namespace ui

namespace game {

class StartMenu final : public engine::Component {
 public:
  // The one level name that the level-select step accepts.
  enum class m_levelName { BackHouse = 0 };
  static constexpr int kPricePerBullet = 2;

  FPSGameData* gameData = nullptr;
  engine::Ref<ui::TextLabel> CoinText;
  engine::Ref<ui::TextLabel> BulletText;
  engine::Ref<ui::Button> StartBtn;
  engine::Ref<engine::SceneObject> LevelSelectPanel;
  engine::Ref<engine::SceneObject> EnemySelectPanel;
  engine::Ref<engine::SceneObject> LevelDifficultyPanel;
  engine::Ref<engine::SceneObject> LoadingPanel;
  engine::Ref<engine::SceneObject> StorePanel;
  engine::Ref<ui::TextLabel> TextInfo;
  engine::Ref<ui::Slider> LoadingSlider;
  engine::Ref<ui::TextLabel> _levelgame;

  void StartGameBtnClick(const std::string& value);
  void LevelSelectBtn(const std::string& levelName);
  void EnemySelectBtn(int EnemyNum);
  void LevelDifficultyBtn(int Difficulty);
  void BackMenuBtn();
  void BuyBullet(int BulletNum);
  void FreeBullet();
  void BuyCoin(int CoinNum);
  void StoreBtn();
  void UpdateDataText();
  engine::Sequence LoadWaitScene(std::shared_ptr<engine::AsyncLoad> operation);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnEveryFrame() override;

 private:
  void ShowMessage(const std::string& text);
};

// Text of a number as the game's logs show it ("0.9", "0.45", "1").
std::string FormatNumber(float value);

}  // namespace game

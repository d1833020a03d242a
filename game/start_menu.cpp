/*
 * Walks the player through the start scene: each button handler writes one choice into the shared
 * gameData record and reveals the next panel, until LevelDifficultyBtn starts the load that
 * LoadWaitScene follows frame by frame. The labels hold copies of the record's numbers, so each
 * change made here is followed by UpdateDataText. A bullet purchase changes the record at once,
 * while the video rewards are left as a callback in QVADManager::ShowVideo.
 */
#include "game/start_menu.h"

#include <limits>
#include <sstream>

#include "platform/core/codec.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "publisher/ads/qv_ad_manager.h"

namespace game {

using publisher::QVADManager;

using engine::SetShown;

namespace {
// Switches the whole object that carries the component, not the component alone; a reference that
// leads nowhere is ignored.
template <class T>
void SetObjectShown(const engine::Ref<T>& c, bool shown) {
  if (T* p = c.Get()) p->object().SetActive(shown);
}
}  // namespace

// Tries one to nine significant digits and returns the first text that parses back to the same
// float: 0.45f fails as "0.4" and succeeds as "0.45".
std::string FormatNumber(float value) {
  for (int precision = 1; precision <= 9; ++precision) {
    std::ostringstream s;
    s.precision(precision);
    s << value;
    if (std::stof(s.str()) == value) return s.str();
  }
  // NaN lands here, since it never compares equal to itself.
  std::ostringstream s;
  s << value;
  return s.str();
}

// The strings are the names by which content binds fields and operations, so renaming one here
// breaks the content that uses it.
void StartMenu::Register(engine::TypeRegistry& registry) {
  registry.Enum<m_levelName>("m_levelName", {{"BackHouse", 0}});
  registry.Component<StartMenu>("StartMenu")
      .Field("gameData", &StartMenu::gameData)
      .Field("CoinText", &StartMenu::CoinText)
      .Field("BulletText", &StartMenu::BulletText)
      .Field("StartBtn", &StartMenu::StartBtn)
      .Field("LevelSelectPanel", &StartMenu::LevelSelectPanel)
      .Field("EnemySelectPanel", &StartMenu::EnemySelectPanel)
      .Field("LevelDifficultyPanel", &StartMenu::LevelDifficultyPanel)
      .Field("LoadingPanel", &StartMenu::LoadingPanel)
      .Field("StorePanel", &StartMenu::StorePanel)
      .Field("TextInfo", &StartMenu::TextInfo)
      .Field("LoadingSlider", &StartMenu::LoadingSlider)
      .Field("_levelgame", &StartMenu::_levelgame)
      .Method("StartGameBtnClick", &StartMenu::StartGameBtnClick)
      .Method("LevelSelectBtn", &StartMenu::LevelSelectBtn)
      .Method("EnemySelectBtn", &StartMenu::EnemySelectBtn)
      .Method("LevelDifficultyBtn", &StartMenu::LevelDifficultyBtn)
      .Method("BackMenuBtn", &StartMenu::BackMenuBtn)
      .Method("BuyBullet", &StartMenu::BuyBullet)
      .Method("FreeBullet", &StartMenu::FreeBullet)
      .Method("BuyCoin", &StartMenu::BuyCoin)
      .Method("StoreBtn", &StartMenu::StoreBtn)
      .Method("UpdateDataText", &StartMenu::UpdateDataText);
}

void StartMenu::OnFirstFrame() {
  if (gameData) gameData->Health = gameData->HealthMax;
  for (const auto* panel :
       {&LevelSelectPanel, &EnemySelectPanel, &LevelDifficultyPanel, &LoadingPanel, &StorePanel})
    SetShown(*panel, false);
  SetObjectShown(TextInfo, false);
  if (ui::TextLabel* title = _levelgame.Get()) {
    // The title label becomes clickable: each click asks the level-info holder anew.
    ui::Button* button = title->object().AddComponent<ui::Button>();
    // The callback looks the menu up on each click, so a click after the menu is gone does
    // nothing.
    engine::Ref<StartMenu> self = this;
    button->clicked.Add([self] {
      if (StartMenu* m = self.Get()) m->StoreBtn();
    });
  }
  UpdateDataText();
}

void StartMenu::OnEveryFrame() {
  // Escape (a phone's back key) asks the host for its exit flow, unless a level is
  // already on its way.
  const input::InputSystem* in = input::InputSystem::Of(engine());
  const bool loading = LoadingPanel && LoadingPanel->activeInHierarchy();
  if (in && in->GetKeyDown(input::Key::Escape) && !loading) publisher::QVADManager::ShowADOnExit();
  // The bar creeps on its own, not tied to the real progress, and stands still while
  // time is stopped.
  ui::Slider* bar = LoadingSlider.Get();
  // The limit is tested before the step, so the last step may end slightly above 0.9.
  if (!bar || !LoadingPanel || !LoadingPanel->activeInHierarchy() || bar->value() >= 0.9f) return;
  // A new speed is drawn each frame: a 3 with a frame of 0.02 seconds adds 0.006, and a 0 leaves
  // the bar still for that frame.
  const int r = engine().random().RangeInclusive(0, 4);
  bar->SetValue(bar->value() + time().deltaTime * static_cast<float>(r) * 0.1f);
}

void StartMenu::UpdateDataText() {
  if (!gameData) return;
  if (ui::TextLabel* t = CoinText.Get()) t->text = std::to_string(gameData->Coin);
  if (ui::TextLabel* t = BulletText.Get()) t->text = std::to_string(gameData->DefaultBulletTotal);
}

void StartMenu::StartGameBtnClick(const std::string& value) {
  SetShown(EnemySelectPanel, true);
  SetObjectShown(StartBtn, false);
  if (gameData) {
    // FPSGameManager shows this number as the enemies left and declares the win once it is 0 or
    // less.
    gameData->LevelEnemyMaxNum = value == "MiGong" ? 1 : 100;
    // LevelDifficultyBtn later loads the scene of this name.
    gameData->levelName = value;
  }
  QVADManager::ShowADOnStart();
}

// The name is only compared and logged; the level to load is not written to the record here.
void StartMenu::LevelSelectBtn(const std::string& levelName) {
  LogLine("levelName:" + levelName);
  if (levelName == "BackHouse") SetShown(EnemySelectPanel, true);
  QVADManager::ShowADOnStart();
}

void StartMenu::EnemySelectBtn(int EnemyNum) {
  LogLine("EnemyNum:" + std::to_string(EnemyNum));
  if (gameData) gameData->EnemyNum = EnemyNum;
  SetShown(LevelDifficultyPanel, true);
  QVADManager::ShowADOnStart();
}

void StartMenu::LevelDifficultyBtn(int Difficulty) {
  LogLine("Difficulty:" + std::to_string(Difficulty));
  if (gameData) gameData->LevelDifficulty = Difficulty;
  // The visible panel is also the loading flag: OnEveryFrame moves the bar and ignores Escape
  // while it is active.
  SetShown(LoadingPanel, true);
  const std::string level = gameData ? gameData->levelName : std::string();
  StartSequence(LoadWaitScene(engine().LoadSceneAsync(level)));
  QVADManager::ShowADOnStart();
}

// The operation is taken by value, so the sequence holds its own share while it is suspended
// between frames.
engine::Sequence StartMenu::LoadWaitScene(std::shared_ptr<engine::AsyncLoad> operation) {
  // Holds the scene switch back until a pass of the loop sees a progress of 0.9 or more.
  operation->allowSceneActivation = false;
  while (!operation->isDone()) {
    LogLine("加载中...\t进度: " + FormatNumber(operation->progress()));
    if (operation->progress() >= 0.9f) operation->allowSceneActivation = true;
    // Gives the frame back; without it the loop would spin inside a single frame.
    co_await engine::NextFrame();
  }
}

void StartMenu::BackMenuBtn() {
  SetShown(LevelSelectPanel, false);
  SetShown(EnemySelectPanel, false);
  SetShown(LevelDifficultyPanel, false);
  // Undoes the hiding done by StartGameBtnClick.
  SetObjectShown(StartBtn, true);
  QVADManager::ShowADOnBack();
}

void StartMenu::StoreBtn() {
  if (ui::TextLabel* title = _levelgame.Get()) title->text = LevelInfo::GameInfo::LevelName();
}

void StartMenu::ShowMessage(const std::string& text) {
  if (ui::TextLabel* info = TextInfo.Get()) {
    info->text = text;
    info->object().SetActive(true);
  }
}

void StartMenu::BuyBullet(int BulletNum) {
  if (!gameData) return;
  // Widened before multiplying, because a large count times the price could overflow 32 bits. With
  // 30 bullets the price is 60: 59 coins are refused and change nothing, 60 are enough.
  const int64_t price = static_cast<int64_t>(kPricePerBullet) * BulletNum;
  std::string message;
  if (gameData->Coin < price) {
    message = "金币不足！";
  } else {
    gameData->AddCoins(-price);
    gameData->AddBullets(BulletNum);
    message = "子弹+" + std::to_string(BulletNum) + "！";
  }
  ShowMessage(message);
  UpdateDataText();
}

// Only sets the reward. The record is captured apart from the menu, so the bullets are granted
// even if the menu is gone by then, and the record must outlive the callback.
void StartMenu::FreeBullet() {
  engine::Ref<StartMenu> self = this;
  FPSGameData* data = gameData;
  QVADManager::ShowVideo = [self, data] {
    if (data) data->AddBullets(kFreeBullets);
    if (StartMenu* m = self.Get()) m->UpdateDataText();
  };
}

void StartMenu::BuyCoin(int CoinNum) {
  engine::Ref<StartMenu> self = this;
  FPSGameData* data = gameData;
  // Replaces a reward set earlier, such as the one from FreeBullet; the last offer chosen is the
  // one that counts.
  QVADManager::ShowVideo = [self, data, CoinNum] {
    if (data) data->AddCoins(CoinNum);
    if (StartMenu* m = self.Get()) {
      m->UpdateDataText();
      m->ShowMessage("金币+" + std::to_string(CoinNum) + "！");
    }
  };
}

}  // namespace game

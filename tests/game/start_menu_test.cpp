// The start menu over a small fixture scene: start-up, the store and its rewarded videos,
// the three choices and the load of the chosen level, the loading bar, the title label's
// level-name query.

#include "game/start_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "game/game_data.h"
#include "platform/content/content_library.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "support/flow_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// No panel is marked inactive, so finding them closed after the first frame proves that the menu's
// start-up closed them. Title has a label but no Button, because the menu adds that itself. The
// names under UI are the paths the tests look up, so renaming one means changing both.
constexpr const char* kMenuScene = R"([
  {"name": "Menu", "components": [{"type": "StartMenu", "gameData": "FPSGameData",
     "CoinText": "UI/Coins", "BulletText": "UI/Bullets", "StartBtn": "UI/StartBtn",
     "LevelSelectPanel": "UI/LevelSelect", "EnemySelectPanel": "UI/EnemySelect",
     "LevelDifficultyPanel": "UI/Difficulty", "LoadingPanel": "UI/Loading", "StorePanel": "UI/Store",
     "TextInfo": "UI/Info", "LoadingSlider": "UI/Loading/Bar", "_levelgame": "UI/Title"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "LayoutRect"}, {"type": "TextLabel"}]},
    {"name": "Bullets", "components": [{"type": "LayoutRect"}, {"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "LayoutRect", "anchoredPosition": [0, 200], "sizeDelta": [300, 60]},
                                     {"type": "TextLabel", "text": "menu"}]},
    {"name": "StartBtn", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "LevelSelect", "components": [{"type": "LayoutRect"}]},
    {"name": "EnemySelect", "components": [{"type": "LayoutRect"}]},
    {"name": "Difficulty", "components": [{"type": "LayoutRect"}]},
    {"name": "Loading", "components": [{"type": "LayoutRect"}], "children": [
      {"name": "Bar", "components": [{"type": "LayoutRect"}, {"type": "Slider", "interactable": false}]}]},
    {"name": "Store", "components": [{"type": "LayoutRect"}]},
    {"name": "Info", "components": [{"type": "LayoutRect"}, {"type": "TextLabel"}]}]}
])";

// Holds no Menu object, so loading it removes the menu. One scene text serves all the levels, and
// only the scene's name tells them apart.
constexpr const char* kLevelScene = R"([{"name": "LevelRoot"}])";

// Each test begins one frame after the Menu scene loaded, with the record as written in SetUp,
// apart from what start-up changed, and with no host calls outstanding.
class StartMenuTest : public testing_support::FlowFixture {
 protected:
  void SetUp() override {
    // The values are picked to make writes visible. Health 7 differs from HealthMax 120, so the
    // refill at start-up shows, and LevelEnemyMaxNum 5 is neither the 1 nor the 100 that choosing
    // a level stores.
    WriteAsset("FPSGameData",
               R"({"type": "FPSGameData", "Coin": 1000, "HealthMax": 120, "Health": 7,
                                  "DefaultBulletTotal": 30, "levelName": "BackHouse", "LevelEnemyMaxNum": 5})");
    Start(WriteContent({{"Menu", kMenuScene},
                        {"BackHouse", kLevelScene},
                        {"MiGong", kLevelScene},
                        {"Game", kLevelScene}}));
    e().LoadSceneNow("Menu");
    Frames(1);
    // Drops whatever start-up sent to the host. The tests compare whole call lists, so a leftover
    // call would fail them.
    TakeCalls();
  }

  // Looks the menu up on each call, because loading a scene replaces the object. It dereferences
  // without a check, so neither this nor data() may be used once the menu's scene has been left.
  game::StartMenu& menu() { return *Get<game::StartMenu>("Menu"); }
  game::FPSGameData& data() { return *menu().gameData; }
  std::string Text(const std::string& path) { return Get<ui::TextLabel>(path)->text; }
  // Plays the host's part after a watched video: it posts the message and runs the frame that
  // delivers it.
  void Reward() {
    e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
    Frames(1);
  }
  // The logged text is the same for coins and for ammunition. The host is not told which reward is
  // meant, so the game itself has to remember it.
  static constexpr const char* kVideo = "ShowVideo(QV_RewardManager, RewardCallBack, )";
};

TEST_F(StartMenuTest, OpensWithFullHealthEveryPanelClosedAndTheCounts) {
  // 120 is the record's HealthMax, where the content had Health at 7.
  EXPECT_EQ(data().Health, 120);
  for (const char* panel :
       {"UI/LevelSelect", "UI/EnemySelect", "UI/Difficulty", "UI/Loading", "UI/Store", "UI/Info"})
    EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_TRUE(Shown("UI/StartBtn"));
  EXPECT_EQ(Text("UI/Coins"), "1000");
  EXPECT_EQ(Text("UI/Bullets"), "30");
}

TEST_F(StartMenuTest, BuyingAmmunitionChargesTwoCoinsABulletOnlyWhenTheyAreThere) {
  // At two coins a bullet, 50 bullets cost 100: 100 coins leave 0, and 99 coins are refused. In
  // the last row the full 100 is charged although only 10 more rounds fit.
  struct Case {
    int coins, bullets, buy;
    int wantCoins, wantBullets;
    const char* message;
  } cases[] = {
      {100, 30, 50, 0, 80, "子弹+50！"},   // exactly the price: allowed, nothing left
      {99, 30, 50, 99, 30, "金币不足！"},  // one coin short: nothing changes
      {1000, 30, 0, 1000, 30, "子弹+0！"},
      // A reserve at the top of the range stays there rather than wrapping negative.
      {1000, std::numeric_limits<int32_t>::max() - 10, 50, 900, std::numeric_limits<int32_t>::max(),
       "子弹+50！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Written straight into the record, so the labels still show the previous case until BuyBullet
    // runs.
    data().Coin = c.coins;
    data().DefaultBulletTotal = c.bullets;
    menu().BuyBullet(c.buy);
    EXPECT_EQ(data().Coin, c.wantCoins);
    EXPECT_EQ(data().DefaultBulletTotal, c.wantBullets);
    EXPECT_EQ(Text("UI/Info"), c.message);
    EXPECT_TRUE(Shown("UI/Info"));
    // No frame has run since the purchase, so BuyBullet must refresh the labels itself, even when
    // it refuses: in the second case the coin label has to go from 0 to 99.
    EXPECT_EQ(Text("UI/Coins"), std::to_string(c.wantCoins));
    EXPECT_EQ(Text("UI/Bullets"), std::to_string(c.wantBullets));
  }
  // Paying with coins must not involve the host.
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(StartMenuTest, OnlyTheNewerOfTwoVideoRequestsIsRewardedAndOnlyOnce) {
  // Only one reward can be pending. BuyCoin replaces this request, so the first Reward() adds 500
  // coins and the reserve stays at 30.
  menu().FreeBullet();
  menu().BuyCoin(500);
  EXPECT_THAT(TakeCalls(), ElementsAre(kVideo, kVideo));
  EXPECT_EQ(data().Coin, 1000);  // nothing before the host reports the video watched

  Reward();
  EXPECT_EQ(data().Coin, 1500);
  EXPECT_EQ(data().DefaultBulletTotal, 30);
  EXPECT_EQ(Text("UI/Coins"), "1500");
  EXPECT_EQ(Text("UI/Info"), "金币+500！");
  EXPECT_TRUE(Shown("UI/Info"));

  Reward();  // a repeated message finds nothing pending
  EXPECT_EQ(data().Coin, 1500);

  menu().FreeBullet();
  Reward();
  // The free ammunition is 1000 rounds on top of the 30 in reserve.
  EXPECT_EQ(data().DefaultBulletTotal, 1030);
  EXPECT_EQ(Text("UI/Bullets"), "1030");
  EXPECT_EQ(Text("UI/Info"), "金币+500！");  // the free ammunition shows no message
}

TEST_F(StartMenuTest, ARewardAfterTheMenuWasLeftStillChangesTheRecord) {
  const struct {
    const char* label;
    // Lambdas without captures convert to plain function pointers, so an entry here can use only
    // the menu passed to it.
    void (*request)(game::StartMenu&);
    int coins, bullets;  // added by the reward
  } cases[] = {
      {"coins", [](game::StartMenu& m) { m.BuyCoin(300); }, 300, 0},
      {"free ammunition", [](game::StartMenu& m) { m.FreeBullet(); }, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    e().LoadSceneNow("Menu");
    Frames(1);
    // Taken while the menu exists, since data() goes through the menu and the next load removes
    // it. The record itself must stay valid after that.
    game::FPSGameData* record = &data();
    // Read afresh for each case, because SetUp does not run between cases and the rewards add up
    // in the record.
    const int coins = record->Coin, bullets = record->DefaultBulletTotal;
    c.request(menu());
    e().LoadSceneNow("Game");
    Frames(1);
    // Proves the menu is gone, so the reward below cannot be passing through it or its labels.
    ASSERT_EQ(e().FindByPath("Menu"), nullptr);
    Reward();
    EXPECT_EQ(record->Coin, coins + c.coins);
    EXPECT_EQ(record->DefaultBulletTotal, bullets + c.bullets);
  }
}

TEST_F(StartMenuTest, ChoosingALevelRecordsItAndHowManyEnemiesToDefeat) {
  // MiGong alone asks for one enemy. Any other name gets 100, even Elsewhere, which is not a scene
  // in this content, so the choice is recorded without checking that the level exists.
  struct Case {
    const char* level;
    int enemies;
  } cases[] = {{"MiGong", 1}, {"BackHouse", 100}, {"Game", 100}, {"Elsewhere", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Closes EnemySelect and brings StartBtn back, so that the checks below see the effect of this
    // case's click and not of the one before. It makes a host call of its own, which the next line
    // discards.
    menu().BackMenuBtn();
    TakeCalls();
    menu().StartGameBtnClick(c.level);
    EXPECT_EQ(data().levelName, c.level);
    EXPECT_EQ(data().LevelEnemyMaxNum, c.enemies);
    EXPECT_TRUE(Shown("UI/EnemySelect"));
    EXPECT_FALSE(Shown("UI/StartBtn"));
    EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnStart()"));
  }
}

TEST_F(StartMenuTest, LevelSelectOpensTheEnemyChoiceOnlyForTheBackyardAndRecordsNothing) {
  menu().LevelSelectBtn("Game");
  EXPECT_FALSE(Shown("UI/EnemySelect"));
  // The host call is made whether or not the enemy choice opens.
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnStart()"));
  menu().LevelSelectBtn("BackHouse");
  EXPECT_TRUE(Shown("UI/EnemySelect"));
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnStart()"));
  EXPECT_EQ(data().levelName, "BackHouse");  // as the content left it
  // Still the content's value. StartGameBtnClick would have stored 100 for either of these names.
  EXPECT_EQ(data().LevelEnemyMaxNum, 5);
  EXPECT_THAT(LogLines("levelName:"), ElementsAre("levelName:Game", "levelName:BackHouse"));
}

TEST_F(StartMenuTest, BackClosesTheChoicePanelsAndBringsTheStartButtonBack) {
  menu().StartGameBtnClick("Game");
  menu().EnemySelectBtn(1);
  // Opened by hand so that all three choice panels have something to close. The two calls above
  // open only EnemySelect and Difficulty.
  e().FindByPath("UI/LevelSelect")->SetActive(true);
  TakeCalls();
  menu().BackMenuBtn();
  for (const char* panel : {"UI/LevelSelect", "UI/EnemySelect", "UI/Difficulty"})
    EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_TRUE(Shown("UI/StartBtn"));
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnBack()"));
}

TEST_F(StartMenuTest, TheChosenLevelLoadsBehindTheLoadingPanelOnceProgressReachesNineTenths) {
  // Makes the load last long enough for several progress lines to be logged before the scene
  // changes.
  e().SetSimulatedLoadSeconds(0.5);
  menu().StartGameBtnClick("MiGong");
  menu().EnemySelectBtn(2);
  EXPECT_TRUE(Shown("UI/Difficulty"));
  menu().LevelDifficultyBtn(4);
  EXPECT_TRUE(Shown("UI/Loading"));
  EXPECT_EQ(data().EnemyNum, 2);
  EXPECT_EQ(data().LevelDifficulty, 4);
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnStart()", "ShowADOnStart()", "ShowADOnStart()"));
  EXPECT_THAT(LogLines("EnemyNum:"), ElementsAre("EnemyNum:2"));
  EXPECT_THAT(LogLines("Difficulty:"), ElementsAre("Difficulty:4"));

  int frames = 0;
  // The limit of 120 frames, two seconds at 60 a second, ends the loop if the level never becomes
  // active.
  while (e().activeScene()->name() == "Menu" && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(e().activeScene()->name(), "MiGong");
  // Half a second is 30 frames at 60 a second. One less is accepted, for the frame on which the
  // load starts or ends.
  EXPECT_GE(frames, 29);  // about half a second of simulated load
  const std::vector<std::string> progress = LogLines("加载中...");
  // Must be fatal, because front() and back() on an empty vector are undefined.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), "加载中...\t进度: 0");
  EXPECT_EQ(progress.back(), "加载中...\t进度: 0.9");
}

TEST_F(StartMenuTest, TheLoadingBarCreepsToNineTenthsInScaledTimeOnlyWhileItsPanelShows) {
  // The reference may be kept because this test loads no other scene.
  ui::Slider& bar = *Get<ui::Slider>("UI/Loading/Bar");
  Frames(30);
  EXPECT_EQ(bar.value(), 0);  // panel hidden

  e().FindByPath("UI/Loading")->SetActive(true);
  // With the panel open but time stopped, 120 frames must not move the bar, so it advances by
  // scaled time and not by frame count.
  e().SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(bar.value(), 0);

  e().SetTimeScale(1);
  Frames(30);
  EXPECT_GT(bar.value(), 0);
  Frames(1200);  // 20 s: the bar has long stopped
  EXPECT_GE(bar.value(), 0.9f);
  // The bar may end slightly past 0.9, by at most 4 * 0.1 / 60, about 0.0067, plus a little for
  // float rounding: 0.906 passes and 0.91 fails.
  EXPECT_LE(bar.value(), 0.9f + 4 * 0.1f / 60 + 1e-6f);
}

TEST_F(StartMenuTest, TheTwentySixthTitleClickOfTheRunShowsTheCreditAlsoAfterReEntering) {
  // Finds the button by path on every press, so the same lambda works on the new title label after
  // the scene is loaded again.
  auto click = [&] {
    // The button that the menu added to the title label at start-up.
    Get<ui::Button>("UI/Title")->Press();
    return Text("UI/Title");
  };
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(click(), "选择难度") << i;
  // The countdown starts at 25 and 20 clicks have used it down to 5. It belongs to the run and not
  // to the menu, so reloading must not refill it: clicks 21 to 25 use the rest and click 26 gets
  // the credit.
  e().LoadSceneNow("Menu");  // the menu again, in the same run
  Frames(1);
  for (int i = 21; i <= 25; ++i) ASSERT_EQ(click(), "选择难度") << i;
  for (int i = 26; i <= 30; ++i) ASSERT_EQ(click(), "墨鲸工坊出品") << i;
  // The five clicks that showed the credit left the count at 0 instead of taking it negative.
  EXPECT_EQ(LevelInfo::GameInfo::Instance()._LevelNameNum, 0);
}

// What a newly made record holds: the content gives only its type.
class NewRecord : public testing_support::FlowFixture {};

TEST_F(NewRecord, HoldsTheCreationValues) {
  // Gives no field values, so whatever the test reads below comes from the type's own defaults.
  WriteAsset("Fresh", R"({"type": "FPSGameData"})");
  Start(WriteContent({{"Empty", "[]"}}));
  const auto* r = engine::ContentLibrary::Of(e())->GetAsset<game::FPSGameData>("Fresh");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Coin, 1000);
  EXPECT_EQ(r->HealthMax, 100);
  EXPECT_EQ(r->Health, 100);
  EXPECT_EQ(r->DefaultBulletTotal, 30);
  EXPECT_EQ(r->magazineNum, 0);
  EXPECT_EQ(r->levelName, "");
  EXPECT_EQ(r->LevelDifficulty, 0);
  EXPECT_EQ(r->EnemyNum, 0);
  EXPECT_EQ(r->LevelEnemyMaxNum, 100);
}

TEST(GameInfo, LevelNameQueryCountsDownThenGivesTheCredit) {
  // The instance depends on a live engine: without one the call throws instead of creating an
  // instance.
  EXPECT_THROW(LevelInfo::GameInfo::Instance(), engine::ProgrammingError);  // no engine
  auto run = std::make_unique<engine::Engine>();
  EXPECT_EQ(LevelInfo::GameInfo::Instance()._LevelNameNum, 25);
  // Shortens the countdown: two queries take it from 2 to 0, and the third finds 0 and gives the
  // credit.
  LevelInfo::GameInfo::Instance()._LevelNameNum = 2;
  LevelInfo::GameInfo::SetLevelName("ignored by the query");
  EXPECT_EQ(LevelInfo::GameInfo::LevelName(), "选择难度");
  EXPECT_EQ(LevelInfo::GameInfo::LevelName(), "选择难度");
  EXPECT_EQ(LevelInfo::GameInfo::LevelName(), "墨鲸工坊出品");
  EXPECT_EQ(LevelInfo::GameInfo::Instance()._LevelNameNum, 0);
  EXPECT_EQ(&LevelInfo::GameInfo::Instance(), &LevelInfo::GameInfo::Instance());
  // The next run starts the countdown again.
  run.reset();
  run = std::make_unique<engine::Engine>();
  EXPECT_EQ(LevelInfo::GameInfo::Instance()._LevelNameNum, 25);
}

}  // namespace

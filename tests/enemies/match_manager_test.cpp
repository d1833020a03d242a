// The match manager: counts after every frame, win and loss, the panels, the revive and
// the way back to the menu, against a host that records every placement request.

#include "game/match_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "game/game_module.h"
#include "platform/core/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_module.h"
#include "publisher/ads/ads_module.h"
#include "support/test_scenes.h"
#include "tests/publisher/ads_fixture.h"

namespace {

// The top of the 32-bit range. The menu test starts 10 coins below it, where a bonus of 1000 would
// overflow a plain sum.
constexpr int32_t kMaxTotal = std::numeric_limits<int32_t>::max();

using game::FPSGameManager;

// Writes 1 to the time scale in every per-frame step, as the character controller does.
class TimeWriter final : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r) { r.Component<TimeWriter>("TimeWriter"); }

 protected:
  // This write happens inside the frame, so a stop by the manager lasts only if the manager writes
  // after it.
  void OnEveryFrame() override { engine().SetTimeScale(1); }
};

// The level is built from code at each Start, while the record and the list of host calls belong
// to the fixture. What one match leaves in them therefore carries over into the next, and tests
// that loop over several matches reset what they depend on.
class MatchTest : public ::testing::Test {
 protected:
  MatchTest() {
    engine::RegisterCoreTypes(e.types());
    ui::RegisterUiTypes(e.types());
    publisher::RegisterAdsTypes(e.types());
    game::RegisterGameTypes(e.types());
    TimeWriter::Register(e.types());
    // The host writes each request into `calls`, the list that Requests counts.
    engine::Host::Install(e, std::make_unique<adstest::RecordingHost>(calls));
    data.HealthMax = 100;
    // Below the maximum on purpose, so the refill at the start of a match can be seen: 40 becomes
    // 100.
    data.Health = 40;
    data.LevelEnemyMaxNum = 3;
    // These 12 rounds are what leaving for the menu gives back: 60 + 12 = 72.
    data.magazineNum = 12;
    data.DefaultBulletTotal = 60;
    data.Coin = 500;
    // An empty scene is enough for the menu, since tests only check that it became the active one.
    scenes.Add("Start", [](engine::Engine&, engine::Scene&) {});
    // Runs at each load of the level and reads `withController` at that moment, so the flag must
    // be set before the load.
    scenes.Add("Level", [this](engine::Engine& en, engine::Scene& scene) {
      auto label = [&](const char* name) {
        return en.CreateObjectIn(scene, name).AddComponent<ui::TextLabel>();
      };
      auto panel = [&](const char* name) {
        engine::SceneObject& p = en.CreateObjectIn(scene, name);
        // Panels begin hidden, so one that shows was opened by the manager.
        p.SetActive(false);
        return &p;
      };
      auto* m = en.CreateObjectIn(scene, "GameManager").AddComponent<FPSGameManager>();
      m->gameData = &data;
      m->MaxEnemyText = label("EnemiesLeft");
      m->magazineNum = label("Magazine");
      m->magazineTotal = label("Reserve");
      m->CoinText = label("Coins");
      m->PausePanel = panel("PausePanel");
      m->GameOverPanel = panel("GameOverPanel");
      m->GameWinPanel = panel("GameWinPanel");
      if (withController) en.CreateObjectIn(scene, "Player").AddComponent<TimeWriter>();
    });
    e.SetSceneSource(&scenes);
  }

  // Loads a new level and runs its first frame, in which the manager refills health and checks for
  // a win. The manager pointer belongs to the level just loaded, so it is fetched again each time.
  FPSGameManager& Start(bool controller = true) {
    withController = controller;
    e.LoadSceneNow("Level");
    manager = e.Find("GameManager")->GetComponent<FPSGameManager>();
    e.RunFrames(1);
    return *manager;
  }
  // Looks up by path because Find does not see hidden objects, and the panels are hidden most of
  // the time.
  bool Shown(const char* panel) const { return e.FindByPath(panel)->activeSelf(); }
  // Counts over the whole list since it was last cleared; each comparison adds 0 or 1.
  int Requests(const std::string& method) {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  std::string Text(const char* label) const {
    return e.Find(label)->GetComponent<ui::TextLabel>()->text;
  }

  engine::Engine e;
  std::vector<adstest::HostCall> calls;
  game::FPSGameData data;
  testing_support::CodeSceneSource scenes;
  bool withController = true;
  FPSGameManager* manager = nullptr;
};

TEST_F(MatchTest, StartRefillsHealthAndTheHudShowsTheRecordAfterEveryFrame) {
  Start();
  EXPECT_EQ(data.Health, 100);
  EXPECT_EQ(Text("EnemiesLeft"), "剩余敌人\n3");
  data.LevelEnemyMaxNum = 2;
  data.magazineNum = 29;
  data.DefaultBulletTotal = 31;
  data.Coin = 777;
  e.RunFrames(1);
  EXPECT_EQ(Text("EnemiesLeft"), "剩余敌人\n2");
  EXPECT_EQ(Text("Magazine"), "29");
  EXPECT_EQ(Text("Reserve"), "31");
  EXPECT_EQ(Text("Coins"), "777");
  // Changed numbers alone ask the host for nothing; only a win or a loss does.
  EXPECT_EQ(Requests("ShowADOnFinish"), 0);
}

TEST_F(MatchTest, FromTheFrameTheLastEnemyFallsTheWinHoldsTimeAtZero) {
  Start();
  data.LevelEnemyMaxNum = 0;  // the last enemy falls during this frame
  for (int frame = 1; frame <= 4; ++frame) {
    e.RunFrames(1);
    EXPECT_TRUE(Shown("GameWinPanel"));
    EXPECT_EQ(e.timeScale(), 0) << "the controller's 1 is overwritten after every frame";
    // The win step runs again in each frame while no enemies are left, so the requests keep pace
    // with the frames: 3 after the third.
    EXPECT_EQ(Requests("ShowADOnFinish"), frame);
  }
  data.LevelEnemyMaxNum = -1;  // one more died after the win
  e.RunFrames(1);
  EXPECT_EQ(Text("EnemiesLeft"), "剩余敌人\n-1");
  EXPECT_FALSE(Shown("GameOverPanel"));
}

TEST_F(MatchTest, AMatchStartingWithNoEnemiesLeftIsWonAtItsFirstFrame) {
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    // Start runs one frame and a win asks once per frame, so the list must be empty before each
    // pass for the count to be 1.
    calls.clear();
    data.LevelEnemyMaxNum = count;
    Start();
    EXPECT_TRUE(Shown("GameWinPanel"));
    EXPECT_EQ(Requests("ShowADOnFinish"), 1);
    EXPECT_EQ(e.timeScale(), 0);
  }
}

// The loss is tied to the player's state: the first frame without health sets Die, and later
// damage is ignored until a revive sets Alive again. Health below zero counts as a loss just as
// zero does.
TEST_F(MatchTest, TheLossIsHandledOncePerLifeAndAgainAfterARevive) {
  Start();
  data.Health = 0;
  e.RunFrames(1);
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_EQ(manager->_PlayerIdle, FPSGameManager::PlayerIdle::Die);
  EXPECT_EQ(Requests("ShowADOnFinish"), 1);
  // The match goes on behind the panel; further damage asks for nothing.
  data.Health = -40;
  e.RunFrames(5);
  EXPECT_EQ(Requests("ShowADOnFinish"), 1);
  EXPECT_EQ(e.timeScale(), 1);

  // This only asks for the video. The revive itself waits for the reward message, which is handled
  // in the frame after it is posted.
  manager->OnADResume();
  EXPECT_EQ(Requests("ShowVideo"), 1);
  e.RunFrames(2);
  EXPECT_TRUE(Shown("GameOverPanel")) << "no reward before the video is watched";
  e.PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  e.RunFrames(1);
  EXPECT_FALSE(Shown("GameOverPanel"));
  EXPECT_EQ(data.Health, 100);
  EXPECT_EQ(manager->_PlayerIdle, FPSGameManager::PlayerIdle::Alive);

  data.Health = -5;
  e.RunFrames(1);
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_EQ(Requests("ShowADOnFinish"), 2);
}

// The two checks do not exclude each other, so one frame asks once for the win and once for the
// loss.
TEST_F(MatchTest, WinAndLossInOneFrameShowBothPanelsAndAskTwice) {
  Start();
  data.LevelEnemyMaxNum = 0;
  data.Health = 0;
  e.RunFrames(1);
  EXPECT_TRUE(Shown("GameWinPanel"));
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_EQ(Requests("ShowADOnFinish"), 2);
}

TEST_F(MatchTest, ThePauseHoldsTimeAtZeroUntilResumed) {
  Start();
  manager->OnPause();
  EXPECT_EQ(Requests("ShowADOnPause"), 1);
  // The controller writes 1 in each of these frames, so the pause has to be renewed every time,
  // not set once.
  for (int frame = 0; frame < 5; ++frame) {
    e.RunFrames(1);
    EXPECT_EQ(e.timeScale(), 0);
  }
  EXPECT_TRUE(Shown("PausePanel"));
  // Resuming takes effect within the call; no frame is needed before the panel is hidden and time
  // runs.
  manager->OnResume();
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(e.timeScale(), 1);
  e.RunFrames(3);
  EXPECT_EQ(e.timeScale(), 1);
}

TEST_F(MatchTest, TheMenuPaysTheBonusOnlyFromTheWinAndAlwaysReturnsTheMagazine) {
  struct Case {
    const char* label;
    // Brings the match to the panel the menu is opened from. It runs after Start, whose refill
    // would otherwise undo a health of 0.
    std::function<void(FPSGameManager&, game::FPSGameData&)> before;
    int32_t coins, wantCoins;
    // The usual totals, 60 + 12 = 72, which the first three cases leave out. In the last case both
    // sums pass the top and stop there.
    int32_t bullets = 60, wantBullets = 72;
  } cases[] = {
      {"win panel", [](FPSGameManager&, game::FPSGameData& d) { d.LevelEnemyMaxNum = 0; }, 500,
       1500},
      {"game-over panel", [](FPSGameManager&, game::FPSGameData& d) { d.Health = 0; }, 500, 500},
      {"pause panel", [](FPSGameManager& m, game::FPSGameData&) { m.OnPause(); }, 500, 500},
      // Totals at the top of the range stay there instead of wrapping round.
      {"win panel, full totals",
       [](FPSGameManager&, game::FPSGameData& d) { d.LevelEnemyMaxNum = 0; }, kMaxTotal - 10,
       kMaxTotal, kMaxTotal - 2, kMaxTotal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    calls.clear();
    // The previous case changed the shared record, so its totals are set again. Health needs no
    // reset because Start refills it.
    data.LevelEnemyMaxNum = 3;
    data.Coin = c.coins;
    data.DefaultBulletTotal = c.bullets;
    Start();
    c.before(*manager, data);
    e.RunFrames(1);
    // Taken before leaving: 1 after the win or the loss, 0 after the pause. The frame that leaves
    // the level must not add to it.
    const int finishRequests = Requests("ShowADOnFinish");
    manager->OnMenu();
    EXPECT_EQ(data.Coin, c.wantCoins);
    EXPECT_EQ(data.DefaultBulletTotal, c.wantBullets);
    // The rounds are added to the total while the magazine's own number stays at 12, which the
    // next case relies on.
    EXPECT_EQ(data.magazineNum, 12);
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_EQ(Requests("ShowADOnPlay"), 1);
    // The menu call only asks for the scene change; it is carried out in this frame.
    e.RunFrames(1);
    EXPECT_EQ(e.activeScene()->name(), "Start");
    // The win step did not stop time again in the frame the level was left.
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_EQ(Requests("ShowADOnFinish"), finishRequests);
  }
}

TEST_F(MatchTest, ARevivePaidAfterTheLevelWasLeftStillRefillsTheRecord) {
  Start();
  data.Health = 0;
  e.RunFrames(1);
  manager->OnADResume();
  manager->OnMenu();
  e.RunFrames(1);
  ASSERT_EQ(e.activeScene()->name(), "Start");
  // Set after the level is gone, so a health of 100 below can come only from the late reward.
  data.Health = 0;
  e.PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  e.RunFrames(1);
  EXPECT_EQ(data.Health, 100);
  EXPECT_EQ(e.timeScale(), 1);
}

// The same match with the character controller's per-frame 1 (the stand-in) and without
// it: what this manager writes to the time scale must hold on its own where nothing
// rewrites it, and must not be undone where the controller does.
class MatchTimeScale : public MatchTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool controller() const { return GetParam(); }
  // Scaled seconds that pass over `frames` frames.
  double ScaledSecondsOver(int frames) {
    // Measures the time that really passed, because the scale read between frames does not show
    // what happened within them.
    const double before = e.time().time;
    e.RunFrames(frames);
    return e.time().time - before;
  }
  // Five frames at 1/60 s, about 0.083 s.
  static constexpr double kFiveFrames = 5.0 / 60;
};

TEST_P(MatchTimeScale, TheMatchStartsTheClockThatTheSceneBeforeLeftStopped) {
  e.SetTimeScale(0);  // as a pause or a held loading screen leaves it
  Start(controller());
  EXPECT_EQ(e.timeScale(), 1);
  EXPECT_NEAR(ScaledSecondsOver(5), kFiveFrames, 1e-6);
}

TEST_P(MatchTimeScale, BehindTheGameOverPanelTheClockIsTheControllersAndARevivesRestartsIt) {
  Start(controller());
  data.Health = 0;
  e.RunFrames(1);
  ASSERT_TRUE(Shown("GameOverPanel"));
  // With the controller the match goes on behind the panel after the one frame that the
  // loss stopped; without it, it stands.
  EXPECT_NEAR(ScaledSecondsOver(5), controller() ? kFiveFrames - 1.0 / 60 : 0, 1e-6);
  // After the loss the manager leaves the scale alone, so it reads whatever the controller wrote
  // last, or the 0 of the loss without one.
  EXPECT_EQ(e.timeScale(), controller() ? 1 : 0);

  manager->OnADResume();
  e.RunFrames(3);
  EXPECT_TRUE(Shown("GameOverPanel")) << "nothing before the video is watched";
  e.PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  e.RunFrames(1);
  EXPECT_FALSE(Shown("GameOverPanel"));
  // Without the controller nothing else would set this, so the revive has to restart the clock
  // itself.
  EXPECT_EQ(e.timeScale(), 1);
  EXPECT_NEAR(ScaledSecondsOver(5), kFiveFrames, 1e-6) << "the match runs on";
  EXPECT_EQ(data.Health, 100);
}

TEST_P(MatchTimeScale, ThePauseStopsTheClockUntilResumed) {
  Start(controller());
  manager->OnPause();
  // The 1 that the controller writes during a frame must never reach the clock: each frame has to
  // start from the manager's 0.
  EXPECT_NEAR(ScaledSecondsOver(5), 0, 1e-6);
  EXPECT_EQ(e.timeScale(), 0);
  manager->OnResume();
  EXPECT_NEAR(ScaledSecondsOver(5), kFiveFrames, 1e-6);
  EXPECT_EQ(e.timeScale(), 1);
}

TEST_P(MatchTimeScale, TheWinStopsTheClockAndTheMenuRestartsIt) {
  Start(controller());
  data.LevelEnemyMaxNum = 0;
  e.RunFrames(1);
  EXPECT_NEAR(ScaledSecondsOver(5), 0, 1e-6);
  manager->OnMenu();
  // The frame that changes scenes is kept out of the measurement below.
  e.RunFrames(1);
  ASSERT_EQ(e.activeScene()->name(), "Start");
  EXPECT_NEAR(ScaledSecondsOver(5), kFiveFrames, 1e-6) << "the menu is not left stopped";
}

// Bool() gives false and true, so each of these tests runs twice, named after whether the
// controller is there.
INSTANTIATE_TEST_SUITE_P(Match, MatchTimeScale, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("WithController")
                                          : std::string("WithoutController");
                         });

}  // namespace

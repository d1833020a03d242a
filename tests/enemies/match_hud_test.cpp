// The match's heads-up display: the health bar follows the record, a strike flashes the
// screen's edge and places the marker toward the striker, defeats count and announce waves,
// and the crosshair marks a shot's hit and, differently, its kill.

#include "game/match_hud.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/game_module.h"
#include "game/match_events.h"
#include "platform/core/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_module.h"

namespace {

using engine::Vec3;
using game::MatchHud;

// The fixture wires a MatchHud by hand to a bare engine and a local record. Tests change the
// record or raise a match event, run at least one frame so the display catches up, and then read
// the widgets through the hud's own pointers.
class HudTest : public ::testing::Test {
 protected:
  HudTest() {
    engine::RegisterCoreTypes(e.types());
    ui::RegisterUiTypes(e.types());
    game::RegisterGameTypes(e.types());
    data.HealthMax = 100;
    data.Health = 100;
    // The first frame sees 25 enemies, and defeats are measured as the fall from that number: 16
    // left reads as 9 defeated.
    data.LevelEnemyMaxNum = 25;
    player = &e.CreateObject("Player");
    player->SetTag("Player");
    // The player faces +x: its right is -z.
    player->transform().SetEulerAngles({0, 90, 0});
    auto rectOf = [&](const char* name) {
      return e.CreateObject(name).AddComponent<ui::LayoutRect>();
    };
    auto labelOf = [&](const char* name) {
      return e.CreateObject(name).AddComponent<ui::TextLabel>();
    };
    hud = e.CreateObject("Hud").AddComponent<MatchHud>();
    hud->gameData = &data;
    hud->HealthFill = rectOf("Fill");
    hud->HealthText = labelOf("HealthText");
    hud->DamageFlash = &e.CreateObject("Flash");
    hud->DamageArrow = rectOf("Arrow");
    // The marker's distance from the centre, which gives the 100s in the positions the strike test
    // expects.
    hud->ArrowRadius = 100;
    hud->KillsText = labelOf("Kills");
    hud->WaveText = labelOf("Wave");
    hud->HitMarker = &e.CreateObject("HitMarker");
    hud->KillMarker = &e.CreateObject("KillMarker");
    // The display takes its first look at the record here, so the fields above must be set before
    // it. Tests begin with the first wave's announcement already showing.
    e.RunFrames(1);
  }
  // By handle: Find does not see hidden objects.
  bool Shown(const char* name) const {
    // Copied into a string so that == compares the text and not the pointers.
    const std::string n = name;
    if (n == "Flash") return hud->DamageFlash->activeSelf();
    if (n == "Arrow") return hud->DamageArrow->object().activeSelf();
    if (n == "Hit") return hud->HitMarker->activeSelf();
    if (n == "Kill") return hud->KillMarker->activeSelf();
    return hud->WaveText->object().activeSelf();
  }
  std::string Text(const char* name) const {
    const std::string n = name;
    return (n == "Kills" ? hud->KillsText : n == "Wave" ? hud->WaveText : hud->HealthText)->text;
  }
  // Rounds up to whole frames and adds one, so the span has surely passed: 0.25 s gives 15 + 1 =
  // 16 frames. The 60 must match the engine's 1/60 s step below.
  void RunSeconds(float seconds) { e.RunFrames(static_cast<int>(std::ceil(seconds * 60)) + 1); }

  engine::Engine e{engine::EngineOptions{true, 1.0f / 60, 7}};
  game::FPSGameData data;
  engine::SceneObject* player = nullptr;
  MatchHud* hud = nullptr;
};

// The fill is health over maximum held within 0 and 1: 30 of 120 gives 0.25, -20 gives 0 and 150
// of 100 gives 1. The text shows the held health too. With a maximum of 0, the 5 is held to 1
// while the text still prints the 0.
TEST_F(HudTest, TheHealthBarFollowsHealthAndHealthMaxWithinItsEnds) {
  struct Case {
    int32_t health, max;
    float fill;
    const char* text;
  } cases[] = {{100, 100, 1, "100/100"}, {40, 100, 0.4f, "40/100"}, {30, 120, 0.25f, "30/120"},
               {-20, 100, 0, "0/100"},   {150, 100, 1, "100/100"},  {5, 0, 1, "1/0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    data.Health = c.health;
    data.HealthMax = c.max;
    e.RunFrames(1);
    EXPECT_FLOAT_EQ(hud->HealthFill->anchorMax.x, c.fill);
    EXPECT_EQ(Text("HealthText"), c.text);
  }
}

TEST_F(HudTest, AStrikeFlashesTheEdgeBrieflyAndPointsTowardTheStriker) {
  EXPECT_FALSE(Shown("Flash"));
  EXPECT_FALSE(Shown("Arrow"));
  struct Case {
    const char* label;
    Vec3 striker;
    // Only the direction on the ground counts: a striker 2 away and 1 higher is marked at the same
    // radius as one 3 away on the level.
    engine::Vec2 marker;
  } cases[] = {{"ahead", {3, 0, 0}, {0, 100}},
               {"behind", {-3, 0, 0}, {0, -100}},
               {"right", {0, 1, -2}, {100, 0}},
               {"left", {0, 0, 2}, {-100, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    game::MatchEvents::PlayerStruck.Raise(c.striker, 20);
    e.RunFrames(1);
    EXPECT_TRUE(Shown("Flash"));
    ASSERT_TRUE(Shown("Arrow"));
    EXPECT_NEAR(hud->DamageArrow->anchoredPosition.x, c.marker.x, 1e-3f);
    EXPECT_NEAR(hud->DamageArrow->anchoredPosition.y, c.marker.y, 1e-3f);
    // The marker must outlast the flash by more than the two extra frames run here. A whole
    // kArrowSeconds afterwards then ends it, so the next case starts with both hidden.
    RunSeconds(MatchHud::kFlashSeconds);
    EXPECT_FALSE(Shown("Flash")) << "the flash is short";
    EXPECT_TRUE(Shown("Arrow")) << "the marker stays a little longer";
    RunSeconds(MatchHud::kArrowSeconds);
    EXPECT_FALSE(Shown("Arrow"));
  }
  // A paused match still lets the flash go: it runs on real time.
  e.SetTimeScale(0);
  game::MatchEvents::PlayerStruck.Raise({3, 0, 0}, 20);
  RunSeconds(MatchHud::kFlashSeconds);
  EXPECT_FALSE(Shown("Flash"));
}

// The count comes from the record alone, with no event raised: 25 - 16 = 9 defeats stay in the
// first wave, and 25 - 15 = 10 open the second.
TEST_F(HudTest, DefeatsCountAndEveryTenthAnnouncesTheNextWave) {
  EXPECT_EQ(Text("Kills"), "击败 0");
  EXPECT_EQ(Text("Wave"), "第 1 波");
  EXPECT_TRUE(Shown("Wave"));
  RunSeconds(MatchHud::kAnnounceSeconds);
  EXPECT_FALSE(Shown("Wave"));

  data.LevelEnemyMaxNum = 16;  // nine defeats: still the first wave
  e.RunFrames(1);
  EXPECT_EQ(Text("Kills"), "击败 9");
  EXPECT_FALSE(Shown("Wave"));
  data.LevelEnemyMaxNum = 15;
  e.RunFrames(1);
  EXPECT_EQ(Text("Kills"), "击败 10");
  EXPECT_EQ(Text("Wave"), "第 2 波");
  EXPECT_TRUE(Shown("Wave"));
  // The second announcement has to run out first, or the last check would find it still showing.
  RunSeconds(MatchHud::kAnnounceSeconds);
  // The defeat that wins announces nothing.
  data.LevelEnemyMaxNum = 0;
  // Going from 10 to 25 defeats also passes the twentieth, so a wave would be due here if the win
  // did not hold it back.
  e.RunFrames(1);
  EXPECT_EQ(Text("Kills"), "击败 25");
  EXPECT_FALSE(Shown("Wave"));
}

TEST_F(HudTest, AShotMarksItsHitAndDifferentlyItsKillAtTheCrosshair) {
  EXPECT_FALSE(Shown("Hit"));
  EXPECT_FALSE(Shown("Kill"));
  // The event's flag tells a kill (true) from a plain hit (false).
  game::MatchEvents::EnemyShot.Raise(false);
  e.RunFrames(1);
  EXPECT_TRUE(Shown("Hit"));
  EXPECT_FALSE(Shown("Kill"));
  RunSeconds(MatchHud::kHitMarkerSeconds);
  EXPECT_FALSE(Shown("Hit")) << "a hit marker is a blink";

  // A hit then the felling shot: the kill's marker replaces the hit's and stays longer,
  // also once the win has stopped the match's time.
  game::MatchEvents::EnemyShot.Raise(false);
  e.RunFrames(1);
  game::MatchEvents::EnemyShot.Raise(true);
  e.SetTimeScale(0);
  e.RunFrames(1);
  EXPECT_FALSE(Shown("Hit"));
  EXPECT_TRUE(Shown("Kill"));
  RunSeconds(MatchHud::kHitMarkerSeconds);
  EXPECT_TRUE(Shown("Kill"));
  // Together with the run above this covers the kill marker's whole span, plus the frames added by
  // rounding.
  RunSeconds(MatchHud::kKillMarkerSeconds - MatchHud::kHitMarkerSeconds);
  EXPECT_FALSE(Shown("Kill"));
}

}  // namespace

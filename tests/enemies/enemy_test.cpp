// The enemy controller on the shipped enemy templates: health for the level, defeat and
// coins, new lives from the pool, and strikes that land only within reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/modules.h"
#include "enemies/enemy_control.h"
#include "enemies/nav_test.h"
#include "game/match_events.h"
#include "platform/anim/animator.h"
#include "platform/content/content_library.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/static_geometry.h"

namespace {

using enemies::EnemyControl;
using engine::Vec3;

// The real enemy templates and game data on a plain floor, with a player standing still.
class EnemyLab : public ::testing::Test {
 protected:
  EnemyLab() {
    app::RegisterTypes(e.types());
    engine::ContentLibrary::Install(e, FPS_SOURCE_CONTENT);
    app::Options options;
    options.headless = true;
    options.host = "none";
    app::InstallSystems(e, options);
    data = engine::ContentLibrary::Of(e)->GetAsset<game::FPSGameData>("FPSGameData");
    data->levelName = "Game";
    data->LevelDifficulty = 1;
    data->Health = data->HealthMax = 100;

    e.CreateObject("Ground").AddComponent<physics::StaticFloor>()->size = {40, 40};
    player = &e.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(11);
    auto* capsule = player->AddComponent<physics::CharacterCapsule>();
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    capsule->center = {0, 0.9f, 0};
    nav::NavWorld::Of(e)->Rebuild();
  }

  EnemyControl& Spawn(const char* kind, Vec3 at) {
    const engine::Template* tmpl = engine::ContentLibrary::Of(e)->FindTemplate(kind);
    EXPECT_NE(tmpl, nullptr) << kind;
    return *e.Instantiate(*tmpl, at, engine::Identity()).GetComponent<EnemyControl>();
  }
  // A still enemy (no agent) at `at`, facing +z, with its origin at mid-body height.
  EnemyControl& Statue(Vec3 at) {
    EnemyControl& enemy = Spawn("EnemyZombie", at + Vec3(0, 0.95f, 0));
    enemy.object().GetComponent<nav::NavAgent>()->SetEnabled(false);
    return enemy;
  }

  engine::Engine e{engine::EngineOptions{true, 1.0f / 60, 7}};
  game::FPSGameData* data = nullptr;
  engine::SceneObject* player = nullptr;
};

TEST_F(EnemyLab, HealthOfTheLevelDecidesTheHitThatDefeats) {
  struct Case {
    const char* level;
    int hit;
    int defeatingHit;
  } cases[] = {{"MiGong", 30, 67}, {"Game", 30, 4}, {"BackHouse", 30, 4}, {"Game", 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " hit " + std::to_string(c.hit));
    data->levelName = c.level;
    data->LevelEnemyMaxNum = 5;
    const int coins = data->Coin;
    EnemyControl& enemy = Spawn("EnemyZombie", {10, 0.95f, 10});
    e.RunFrames(1);
    for (int i = 1; i < c.defeatingHit; ++i) enemy.playerHit(c.hit);
    EXPECT_TRUE(enemy.object().activeSelf());
    EXPECT_GT(enemy.HealthValue, 0);
    EXPECT_EQ(data->LevelEnemyMaxNum, 5);
    enemy.playerHit(c.hit);
    EXPECT_FALSE(enemy.object().activeSelf());
    EXPECT_EQ(data->LevelEnemyMaxNum, 4);
    EXPECT_GE(data->Coin - coins, 50);
    EXPECT_LE(data->Coin - coins, 149);
    // Back in the pool, a stray hit counts nothing more.
    enemy.playerHit(c.hit);
    EXPECT_EQ(data->LevelEnemyMaxNum, 4);
  }
}

TEST_F(EnemyLab, EveryDefeatPaysFiftyToOneHundredFortyNineCoins) {
  EnemyControl& enemy = Spawn("EnemyRunner", {10, 0.65f, 10});
  std::vector<int> paid;
  for (int i = 0; i < 400; ++i) {
    enemy.object().SetActive(true);
    const int before = data->Coin;
    enemy.playerHit(100);
    paid.push_back(data->Coin - before);
  }
  EXPECT_EQ(*std::min_element(paid.begin(), paid.end()), 50);
  EXPECT_EQ(*std::max_element(paid.begin(), paid.end()), 149);

  // A purse at the top of the range stays there rather than wrapping negative.
  data->Coin = std::numeric_limits<int32_t>::max() - 10;
  enemy.object().SetActive(true);
  enemy.playerHit(100);
  EXPECT_EQ(data->Coin, std::numeric_limits<int32_t>::max());
}

TEST_F(EnemyLab, ANewLifeHasFullHealthAndTheFirstLifesSpeed) {
  data->LevelDifficulty = 2;
  EnemyControl& enemy = Spawn("EnemyBrute", {10, 1.35f, 10});
  e.RunFrames(1);
  auto* agent = enemy.object().GetComponent<nav::NavAgent>();
  EXPECT_FLOAT_EQ(agent->speed, 5);
  enemy.playerHit(30);
  EXPECT_EQ(enemy.HealthValue, 70);
  enemy.playerHit(80);
  ASSERT_FALSE(enemy.object().activeSelf());

  data->LevelDifficulty = 6;
  enemy.object().SetActive(true);
  e.RunFrames(2);
  EXPECT_EQ(enemy.HealthValue, 100);
  EXPECT_FLOAT_EQ(agent->speed, 5);
  EXPECT_EQ(enemy.target.Get(), player);
}

// Each kind chases, stops against the player facing it, and strikes every 0.8 s of the
// contact (plus at most a physics step and a frame), each strike landing.
TEST_F(EnemyLab, EachKindStrikesEveryEightTenthsOfASecondOfContact) {
  for (const char* kind : {"EnemyZombie", "EnemyRunner", "EnemyBrute"}) {
    SCOPED_TRACE(kind);
    data->Health = 1000;
    EnemyControl& enemy = Spawn(kind, {0, 0, 7});
    std::vector<double> strikes;
    int health = data->Health;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      e.RunFrames(1);
      if (data->Health != health) {
        EXPECT_EQ(health - data->Health, enemy.Damage);
        strikes.push_back(e.time().time);
        health = data->Health;
      }
    }
    ASSERT_GE(strikes.size(), 4u);
    for (size_t i = 1; i < strikes.size(); ++i) {
      EXPECT_GE(strikes[i] - strikes[i - 1], 0.8 - 1e-3);
      EXPECT_LE(strikes[i] - strikes[i - 1], 0.8 + 0.02 + 1.0 / 60 + 1e-3);
    }
    const Vec3 at = enemy.transform().position();
    const Vec3 toPlayer = glm::normalize(Vec3(-at.x, 0, -at.z));
    EXPECT_GT(glm::dot(enemy.transform().forward(), toPlayer), 0.95f);
    EXPECT_TRUE(enemy.object().GetComponent<engine::Animator>()->GetBool("Attack"));
    enemy.object().SetActive(false);
    e.RunFrames(1);
  }
}

TEST_F(EnemyLab, AStrikeLandsOnlyWithinOneUnitStraightAhead) {
  struct Case {
    const char* label;
    Vec3 player;
    bool lands;
  } cases[] = {
      {"ahead, surface at 0.9", {0, 0, 1.3f}, true},
      {"ahead, surface at 1.1", {0, 0, 1.5f}, false},
      {"beside", {0.9f, 0, 0}, false},
      {"behind", {0, 0, -0.9f}, false},
  };
  EnemyControl& enemy = Statue({0, 0, 0});
  // The heads-up display hears of every strike that lands, with where the striker stood.
  std::vector<std::pair<Vec3, int32_t>> heard;
  game::MatchEvents::PlayerStruck.Add(
      [&](Vec3 from, int32_t damage) { heard.emplace_back(from, damage); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    player->transform().SetPosition(c.player);
    e.RunFrames(1);
    data->Health = 100;
    heard.clear();
    enemy.enemyHit();
    EXPECT_EQ(data->Health, c.lands ? 80 : 100);
    ASSERT_EQ(heard.size(), c.lands ? 1u : 0u);
    if (c.lands) {
      EXPECT_LT(glm::distance(heard[0].first, enemy.transform().position()), 1e-4f);
      EXPECT_EQ(heard[0].second, 20);
    }
  }
}

TEST_F(EnemyLab, AStrikeScheduledBeforeTheContactEndsStillComesAndMisses) {
  data->Health = 1000;
  EnemyControl& enemy = Spawn("EnemyZombie", {0, 0, 5});
  auto* anim = enemy.object().GetComponent<engine::Animator>();
  for (int frame = 0; frame < 600 && !enemy.IsScheduled("enemyHit"); ++frame) e.RunFrames(1);
  ASSERT_TRUE(enemy.IsScheduled("enemyHit"));
  EXPECT_TRUE(anim->GetBool("Attack"));
  enemy.object().GetComponent<nav::NavAgent>()->speed = 0;  // stays where the contact was
  player->transform().SetPosition({0, 0, -12});
  e.RunFrames(3);
  EXPECT_FALSE(anim->GetBool("Attack"));
  EXPECT_TRUE(enemy.IsScheduled("enemyHit"));
  e.RunSeconds(1);
  EXPECT_FALSE(enemy.IsAnyScheduled());
  EXPECT_FALSE(enemy.OnHit.has_value());
  EXPECT_EQ(data->Health, 1000);
}

// The chase follower: no health, no strike, and the player it follows is looked up each
// time it is shown.
TEST_F(EnemyLab, AFollowerKeepsNearWhoeverIsThePlayerWhenItIsShown) {
  engine::SceneObject& follower = e.CreateObject("Companion");
  follower.SetActive(false);
  follower.transform().SetPosition({8, 0, 8});
  auto* agent = follower.AddComponent<nav::NavAgent>();
  agent->speed = 5;
  agent->radius = 0.3f;
  agent->stoppingDistance = 1.5f;
  follower.AddComponent<enemies::NavTest>();
  follower.SetActive(true);
  const auto gap = [&](const engine::SceneObject& to) {
    const Vec3 d = follower.transform().position() - to.transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };

  e.RunSeconds(4);
  EXPECT_NEAR(gap(*player), 1.5f, 0.3f);
  EXPECT_EQ(data->Health, 100);

  // Another object becomes the player while the follower is hidden.
  follower.SetActive(false);
  player->SetTag("Untagged");
  engine::SceneObject& next = e.CreateObject("NextPlayer");
  next.SetTag("Player");
  next.transform().SetPosition({-12, 0, -12});
  follower.SetActive(true);
  e.RunSeconds(6);
  EXPECT_NEAR(gap(next), 1.5f, 0.3f);
  EXPECT_EQ(data->Health, 100);
}

}  // namespace

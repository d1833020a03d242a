// The enemy controller on the shipped enemy templates: health for the level, defeat and
// coins, new lives from the pool, and strikes that land only within reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/modules.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_limbs.h"
#include "enemies/nav_test.h"
#include "game/match_events.h"
#include "platform/anim/animator.h"
#include "platform/content/content_library.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"

namespace {

using enemies::EnemyControl;
using enemies::EnemyLimbs;
using engine::Vec3;

// How far a pivot is turned about its sideways axis from the pose it had in the template,
// in degrees: negative swings a hanging limb forwards, tips an upright one backwards.
float PitchFromRest(const engine::SceneObject& pivot, engine::Quat rest) {
  const engine::Quat turn = glm::inverse(rest) * pivot.transform().localRotation();
  return glm::degrees(2 * std::atan2(turn.x, turn.w));
}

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

  // Runs frames until the enemy has hidden itself; the seconds that took (99 if never).
  double RunUntilHidden(EnemyControl& enemy) {
    const double start = e.time().time;
    for (int frame = 0; frame < 600 && enemy.object().activeSelf(); ++frame) e.RunFrames(1);
    return enemy.object().activeSelf() ? 99 : e.time().time - start;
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
    // Counted and paid in the hit itself; the body falls before it goes back.
    EXPECT_TRUE(enemy.defeated());
    EXPECT_EQ(data->LevelEnemyMaxNum, 4);
    const int paid = data->Coin - coins;
    EXPECT_GE(paid, 50);
    EXPECT_LE(paid, 149);
    // Neither the falling body nor the one back in the pool counts a stray hit.
    enemy.playerHit(c.hit);
    EXPECT_LT(RunUntilHidden(enemy), 1.5);
    enemy.playerHit(c.hit);
    EXPECT_EQ(data->LevelEnemyMaxNum, 4);
    EXPECT_EQ(data->Coin - coins, paid);
  }
}

TEST_F(EnemyLab, EveryDefeatPaysFiftyToOneHundredFortyNineCoins) {
  EnemyControl& enemy = Spawn("EnemyRunner", {10, 0.65f, 10});
  std::vector<int> paid;
  for (int i = 0; i < 400; ++i) {
    enemy.object().SetActive(false);  // the pool takes the falling body back at once
    enemy.object().SetActive(true);
    const int before = data->Coin;
    enemy.playerHit(100);
    paid.push_back(data->Coin - before);
  }
  EXPECT_EQ(*std::min_element(paid.begin(), paid.end()), 50);
  EXPECT_EQ(*std::max_element(paid.begin(), paid.end()), 149);

  // A purse at the top of the range stays there rather than wrapping negative.
  data->Coin = std::numeric_limits<int32_t>::max() - 10;
  enemy.object().SetActive(false);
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
  ASSERT_LT(RunUntilHidden(enemy), 1.5);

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

// The defeat is counted and paid in the hit; then the body falls where it stood, out of
// play: shots pass through it, it strikes nobody, it leaves the crowd, and only when the
// fall has played does it go back to the pool. The next life from the pool starts whole.
TEST_F(EnemyLab, ADefeatedBodyFallsOutOfPlayAndItsNextLifeStartsClean) {
  for (const char* kind : {"EnemyZombie", "EnemyRunner", "EnemyBrute"}) {
    SCOPED_TRACE(kind);
    data->Health = 1000;
    data->LevelEnemyMaxNum = 5;
    EnemyControl& enemy = Spawn(kind, {0, 0, 7});
    auto* anim = enemy.object().GetComponent<engine::Animator>();
    auto* collider = enemy.object().GetComponent<physics::CapsuleCollider>();
    auto* agent = enemy.object().GetComponent<nav::NavAgent>();
    auto* limbs = enemy.object().GetComponent<EnemyLimbs>();
    engine::SceneObject* figure = limbs->figure.Get();
    ASSERT_NE(figure, nullptr);
    const Vec3 figureRest = figure->transform().localPosition();
    physics::PhysicsWorld* world = physics::PhysicsWorld::Of(e);
    // A shot from straight above the enemy: it meets the body while the body is in play.
    const auto shotFromAbove = [&] {
      const Vec3 at = enemy.transform().position();
      return world->Raycast(at + Vec3(0, 6, 0), Vec3(0, -1, 0), 6);
    };
    for (int frame = 0; frame < 600 && !enemy.IsScheduled("enemyHit"); ++frame) e.RunFrames(1);
    ASSERT_TRUE(enemy.IsScheduled("enemyHit")) << "in contact, a strike on its way";
    const int health = data->Health;

    enemy.playerHit(100);
    EXPECT_EQ(data->LevelEnemyMaxNum, 4);
    EXPECT_TRUE(enemy.defeated());
    EXPECT_TRUE(enemy.object().activeSelf());
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(enemy.IsAnyScheduled()) << "the strike on its way is called off";
    EXPECT_FALSE(anim->GetBool("Attack"));
    EXPECT_FALSE(shotFromAbove().has_value());
    const Vec3 fellAt = enemy.transform().position();

    e.RunSeconds(0.6);
    EXPECT_LT(glm::dot(figure->transform().up(), engine::kUp), 0.2f) << "lying by now";
    EXPECT_LT(glm::dot(figure->transform().up(), enemy.transform().forward()), -0.8f)
        << "on its back";
    EXPECT_LT(glm::distance(enemy.transform().position(), fellAt), 1e-3f) << "where it fell";
    enemy.playerHit(100);  // a shot at the corpse (a script, a grenade)
    const double hiddenAfter = 0.6 + RunUntilHidden(enemy);
    EXPECT_GT(hiddenAfter, 0.9);
    EXPECT_LT(hiddenAfter, 1.2);
    EXPECT_EQ(data->Health, health) << "a falling body strikes nobody";
    EXPECT_EQ(data->LevelEnemyMaxNum, 4) << "counted once";
    EXPECT_TRUE(collider->enabled() && agent->enabled()) << "given back for the next life";

    // The next life, as the spawner hands it out: placed, then shown.
    enemy.transform().SetPosition({6, enemy.transform().position().y, 0});
    enemy.object().SetActive(true);
    e.RunFrames(1);
    EXPECT_FALSE(enemy.defeated());
    EXPECT_EQ(enemy.HealthValue, 100);
    EXPECT_EQ(anim->CurrentState(), engine::AnimatorId("Chase"));
    EXPECT_GT(glm::dot(figure->transform().up(), engine::kUp), 0.999f) << "standing again";
    EXPECT_LT(glm::distance(figure->transform().localPosition(), figureRest), 1e-4f)
        << "risen from the ground";
    EXPECT_TRUE(shotFromAbove().has_value());
    e.RunSeconds(0.5);
    EXPECT_LT(glm::length(enemy.transform().position() * Vec3(1, 0, 1)), 5.5f) << "chasing";
    enemy.playerHit(100);
    EXPECT_EQ(data->LevelEnemyMaxNum, 3);
    enemy.object().SetActive(false);
  }
}

// Hidden by the pool mid-fall, the enemy still comes back whole, and the pool can reuse
// a body only once it has gone back.
TEST_F(EnemyLab, ABodyHiddenMidFallComesBackWholeAndOnlyAFreeOneIsReused) {
  EnemyControl& enemy = Spawn("EnemyZombie", {0, 0, 7});
  e.RunFrames(2);
  enemy.playerHit(100);
  e.RunSeconds(0.3);
  enemy.object().SetActive(false);
  enemy.object().SetActive(true);
  e.RunFrames(1);
  EXPECT_FALSE(enemy.defeated());
  EXPECT_TRUE(enemy.object().GetComponent<physics::CapsuleCollider>()->enabled());
  EXPECT_TRUE(enemy.object().GetComponent<nav::NavAgent>()->isOnNavMesh());
  auto* figure = enemy.object().GetComponent<EnemyLimbs>()->figure.Get();
  EXPECT_GT(glm::dot(figure->transform().up(), engine::kUp), 0.999f);
  EXPECT_EQ(RunUntilHidden(enemy), 99) << "no fall left over to hide it";

  // A falling body destroyed with its scene leaves nothing of it in the crowd.
  nav::NavWorld* world = nav::NavWorld::Of(e);
  const int agents = world->agentCount();
  enemy.playerHit(100);
  EXPECT_EQ(world->agentCount(), agents - 1);
  enemy.object().Destroy();
  e.RunFrames(1);
  EXPECT_EQ(world->agentCount(), agents - 1);
}

// The walk keeps step with the ground the agent covers, whatever its speed: one cycle of
// the legs for every stride length walked. Standing at the player, the legs come together
// and the arms strike.
TEST_F(EnemyLab, TheLegsKeepStepWithTheAgentAndTheArmsStrikeWhileAttacking) {
  // At the top speeds the agent bumps on and off the player, so "Attack" comes and goes
  // and the blow starts over: the strike is watched at the lower ones.
  struct Case {
    const char* kind;
    int difficulty;
    bool watchStrike;
  } cases[] = {{"EnemyZombie", 0, true},
               {"EnemyZombie", 4, false},
               {"EnemyRunner", 2, true},
               {"EnemyBrute", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at difficulty " + std::to_string(c.difficulty));
    data->LevelDifficulty = c.difficulty;
    data->Health = 1000;
    EnemyControl& enemy = Spawn(c.kind, {0, 0, 16});
    auto* limbs = enemy.object().GetComponent<EnemyLimbs>();
    engine::SceneObject* leg = limbs->legLeft.Get();
    engine::SceneObject* arm = limbs->armRight.Get();
    ASSERT_TRUE(leg && arm);
    const engine::Quat legRest = leg->transform().localRotation();
    const engine::Quat armRest = arm->transform().localRotation();
    // Where the hip is, in the figure: a leg swings about it, so it stays there.
    const auto hip = [&] {
      const engine::Transform& t = leg->transform();
      return t.localPosition() + t.localRotation() * limbs->legJoint;
    };
    const Vec3 hipAtRest = hip();
    e.RunSeconds(0.5);  // under way

    // Walking: count the left leg's swings from front to back against the ground covered.
    float walked = 0;
    int crossings = 0;
    float swing = 0;
    Vec3 last = enemy.transform().position();
    float lastPitch = PitchFromRest(*leg, legRest);
    for (int frame = 0; frame < 90; ++frame) {
      e.RunFrames(1);
      const Vec3 at = enemy.transform().position();
      walked += std::hypot(at.x - last.x, at.z - last.z);
      last = at;
      const float pitch = PitchFromRest(*leg, legRest);
      if ((pitch < 0) != (lastPitch < 0)) ++crossings;
      lastPitch = pitch;
      swing = std::max(swing, std::abs(pitch));
      ASSERT_LT(glm::distance(hip(), hipAtRest), 1e-4f) << "the leg stays on its hip";
    }
    const float speed = walked / 1.5f;
    EXPECT_NEAR(speed, static_cast<float>(c.difficulty + 3), 0.5f);
    EXPECT_NEAR(crossings / 2.0f, walked / limbs->strideLength, 1.0f);
    EXPECT_GT(swing, limbs->legSwing * 0.8f);
    EXPECT_LE(swing, limbs->legSwing + 0.5f);

    // At the player: the blow raises the arms and slams them down, and the legs stand.
    if (!c.watchStrike) {
      enemy.object().SetActive(false);
      continue;
    }
    for (int frame = 0; frame < 600 && !enemy.IsScheduled("enemyHit"); ++frame) e.RunFrames(1);
    ASSERT_TRUE(enemy.object().GetComponent<engine::Animator>()->GetBool("Attack"));
    e.RunSeconds(0.4);
    float raised = 0, slammed = 0, legs = 0;
    for (int frame = 0; frame < 48; ++frame) {
      e.RunFrames(1);
      raised = std::min(raised, PitchFromRest(*arm, armRest));
      slammed = std::max(slammed, PitchFromRest(*arm, armRest));
      legs = std::max(legs, std::abs(PitchFromRest(*leg, legRest)));
    }
    EXPECT_LT(raised, -0.8f * limbs->strikeArm);
    EXPECT_GT(slammed, 0.3f * limbs->strikeArm);
    EXPECT_LT(legs, 4.0f);
    enemy.object().SetActive(false);
    e.RunFrames(1);
  }
}

// A hit that leaves the enemy standing throws its head and torso back for a moment; each
// hit starts the flinch again.
TEST_F(EnemyLab, AHitThatDoesNotDefeatMakesTheBodyFlinch) {
  EnemyControl& enemy = Statue({0, 0, 8});
  auto* limbs = enemy.object().GetComponent<EnemyLimbs>();
  engine::SceneObject* head = limbs->head.Get();
  ASSERT_NE(head, nullptr);
  const engine::Quat rest = head->transform().localRotation();
  e.RunFrames(2);
  EXPECT_NEAR(PitchFromRest(*head, rest), 0, 0.5f);
  for (int hit = 0; hit < 2; ++hit) {
    SCOPED_TRACE(hit);
    enemy.playerHit(30);
    float deepest = 0;
    for (int frame = 0; frame < 10; ++frame) {
      e.RunFrames(1);
      deepest = std::min(deepest, PitchFromRest(*head, rest));
    }
    EXPECT_LT(deepest, -0.8f * limbs->flinchLean);
    e.RunSeconds(0.3);
    EXPECT_NEAR(PitchFromRest(*head, rest), 0, 0.5f) << "over within a third of a second";
  }
  EXPECT_FALSE(enemy.defeated());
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

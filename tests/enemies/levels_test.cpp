// The three level scenes as shipped: what each must hold, and whole matches run by the
// real fpsgame binary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "app/session.h"
#include "enemies/auto_destruct_source.h"
#include "enemies/enemy_control.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "game/match_hud.h"
#include "game/match_manager.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "support/run_fpsgame.h"
#include "support/shipped_options.h"

namespace {

using ::testing::HasSubstr;
using testing_support::Quote;
using testing_support::ReadFile;
using testing_support::RunFpsgame;
using testing_support::TempDir;

class LevelScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelScenes, HoldThePlayerSpawnerPoolsAndMatchCanvas) {
  TempDir dir;
  app::Options options = testing_support::ShippedOptions(GetParam(), dir.path() / "data");
  app::Session session(options);
  engine::Engine& e = session.engine();

  engine::SceneObject* player = e.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponent<physics::CharacterCapsule>(), nullptr);
  EXPECT_NE(player->GetComponentInChildren<engine::Camera>(), nullptr);

  nav::NavWorld* nav = nav::NavWorld::Of(e);
  ASSERT_TRUE(nav->hasNavMesh());

  auto* spawner = e.Find("EnemySpawner")->GetComponent<enemies::InintEmenyManager>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(spawner->ExampleObj.size(), 3u);
  EXPECT_EQ(spawner->ExampleObj[0]->name(), "EnemyZombie");
  EXPECT_EQ(spawner->ExampleObj[1]->name(), "EnemyRunner");
  EXPECT_EQ(spawner->ExampleObj[2]->name(), "EnemyBrute");
  EXPECT_GE(spawner->CreateEmenyPostion.size(), 4u);
  // Every spawn point is on the mesh and has a way to the player.
  const engine::Vec3 goal = player->transform().position();
  for (const auto& point : spawner->CreateEmenyPostion) {
    SCOPED_TRACE(point->name());
    const auto path = nav->FindPath(point->transform().position(), goal);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(glm::distance(path.back(), goal), 0.5f);
  }

  for (const char* pool : {"ImpactMarkPool", "HitEffectPool", "ShotSoundPool"}) {
    SCOPED_TRACE(pool);
    auto* p = e.Find(pool)->GetComponent<enemies::InintManager>();
    ASSERT_NE(p, nullptr);
    e.RunFrames(1);
    ASSERT_FALSE(p->ExampleObjs.empty());
    EXPECT_TRUE(p->ExampleObjs[0]->GetComponent<enemies::AutoDestructSource>()->OnlyDeactivate);
  }

  auto* manager = e.Find("GameManager")->GetComponent<game::FPSGameManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->gameData && manager->magazineNum && manager->magazineTotal &&
              manager->CoinText && manager->MaxEnemyText && manager->PausePanel &&
              manager->GameOverPanel && manager->GameWinPanel);
  EXPECT_EQ(e.FindByPath("Enemies/EnemyZombie_19")->parent(), e.Find("Enemies"));
}

// The heads-up display at phone shapes: every box inside the screen and none over
// another, wherever the damage marker stands on its ring round the crosshair.
TEST_P(LevelScenes, TheHeadsUpBoxesFitPhoneScreensWithoutCoveringEachOther) {
  TempDir dir;
  app::Options options = testing_support::ShippedOptions(GetParam(), dir.path() / "data");
  app::Session session(options);
  engine::Engine& e = session.engine();
  e.RunFrames(1);
  const char* boxes[] = {"MatchCanvas/HUD/EnemiesLeft",
                         "MatchCanvas/HUD/Coins",
                         "MatchCanvas/HUD/Kills",
                         "MatchCanvas/HUD/Ammo",
                         "MatchCanvas/HUD/Ammo/Caption",
                         "MatchCanvas/HUD/Health",
                         "MatchCanvas/HUD/Health/Caption",
                         "MatchCanvas/HUD/Wave",
                         "MatchCanvas/HUD/Crosshair/H",
                         "MatchCanvas/PauseButton",
                         "SlideMenu/MenuButton"};
  auto* arrow = e.FindByPath("MatchCanvas/HUD/DamageArrow")->GetComponent<ui::LayoutRect>();
  const float radius = e.Find("GameManager")->GetComponent<game::MatchHud>()->ArrowRadius;
  auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (const auto& [w, h] : {std::pair{2340, 1080}, {1600, 720}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    e.SetScreenSize(w, h);
    std::vector<std::pair<std::string, ui::Rect>> rects;
    for (const char* path : boxes) {
      engine::SceneObject* o = e.FindByPath(path);
      ASSERT_NE(o, nullptr) << path;
      rects.emplace_back(path, o->GetComponent<ui::LayoutRect>()->screenRect());
    }
    for (int step = 0; step < 16; ++step) {
      const float a = step * 3.14159265f / 8;
      arrow->anchoredPosition = {radius * std::sin(a), radius * std::cos(a)};
      rects.emplace_back("DamageArrow@" + std::to_string(step), arrow->screenRect());
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      const auto& [name, r] = rects[i];
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= w && r.max.y <= h) << name;
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (name.starts_with("Damage") && rects[j].first.starts_with("Damage")) continue;
        EXPECT_FALSE(overlap(r, rects[j].second)) << name << " over " << rects[j].first;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelScenes, ::testing::Values("BackHouse", "MiGong", "Game"));

// Lines of the log that match `line` as a whole.
int Count(const std::string& text, const std::regex& line) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += std::regex_match(l, line) ? 1 : 0;
  return n;
}

// A player who stands still in the arena is found, struck down by waves of enemies, and the
// loss asks for the finish placement.
TEST(LevelMatches, StandingStillInTheArenaEndsWithThePlayerDead) {
  TempDir dir;
  const auto hostLog = dir.path() / "h.jsonl";
  const auto log = dir.path() / "log.txt";
  const auto r = RunFpsgame(dir, "--headless --scene Game --seconds 60 --host-log " +
                                     Quote(hostLog.string()) + " --log " + Quote(log.string()) +
                                     " --data-dir " + Quote((dir.path() / "data").string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(ReadFile(hostLog), HasSubstr(R"("method":"ShowADOnFinish")"));
  const std::string text = ReadFile(log);
  EXPECT_GE(Count(text, std::regex("敌人波次 \\d+：出现 [1-3] 个 EnemyZombie_.*")), 1);
  EXPECT_GE(Count(text, std::regex("666")), 5);
  EXPECT_GE(Count(text, std::regex("Player")), 5) << "five strikes of 20 take 100 health";
}

// Shots at a spawned enemy, sent by a script, win a maze match (one defeat, 2000 health).
TEST(LevelMatches, AScriptThatShootsTheSpawnedEnemyWinsTheMaze) {
  TempDir dir;
  std::filesystem::copy(FPS_SOURCE_CONTENT, dir.path() / "content",
                        std::filesystem::copy_options::recursive);
  // The record as the start menu leaves it after choosing the maze.
  dir.Write("content/assets/FPSGameData.json",
            R"({"type": "FPSGameData", "levelName": "MiGong", "LevelEnemyMaxNum": 1, "EnemyNum": 0,
                "LevelDifficulty": 0, "Coin": 100, "DefaultBulletTotal": 90})");
  std::string script;
  for (int i = 0; i < 80; ++i)
    script +=
        R"({"at":)" + std::to_string(12.0 + 0.05 * i) +
        R"(,"call":{"object":"Enemies/EnemyZombie_0","component":"EnemyControl","method":"playerHit","arg":30}})"
        "\n";
  script += R"({"at":17,"dump":"asset:FPSGameData"})"
            "\n";
  script += R"({"at":17,"dump":"object:MatchCanvas/GameWinPanel"})"
            "\n";
  script += R"({"at":17.5,"quit":true})"
            "\n";
  const auto scriptFile = dir.Write("win.jsonl", script);
  const auto hostLog = dir.path() / "h.jsonl";
  const auto r = RunFpsgame(
      dir, "--headless --scene MiGong --content " + Quote((dir.path() / "content").string()) +
               " --script " + Quote(scriptFile.string()) + " --host-log " +
               Quote(hostLog.string()) + " --data-dir " + Quote((dir.path() / "data").string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(R"("LevelEnemyMaxNum":0)"));
  EXPECT_THAT(r.out, HasSubstr(R"(dump object:MatchCanvas/GameWinPanel {"active":true)"));
  EXPECT_THAT(ReadFile(hostLog), HasSubstr(R"("method":"ShowADOnFinish")"));
  // One defeat paid 50 to 149 coins on top of the 100; the later hits met an enemy back
  // in the pool and counted nothing.
  EXPECT_THAT(r.out, ::testing::ContainsRegex(R"("Coin":(1[5-9][0-9]|2[0-4][0-9]),)"));
}

// A shipped level run in-process as fpsgame runs it, without a host.
class ShippedMatch : public ::testing::Test {
 protected:
  void Open(const char* scene) {
    app::Options options = testing_support::ShippedOptions(scene, dir.path() / "data");
    session = std::make_unique<app::Session>(options);
    e().log().SetCapture(true);
    data = engine::ContentLibrary::Of(e())->GetAsset<game::FPSGameData>("FPSGameData");
  }
  engine::Engine& e() { return session->engine(); }
  std::vector<engine::SceneObject*> ActiveEnemies() {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : e().AllObjects())
      if (o->tag() == "Enemy" && o->activeInHierarchy()) out.push_back(o);
    return out;
  }
  // How far the active enemies walk, together, over `frames` frames.
  float EnemyTravel(int frames) {
    std::vector<std::pair<engine::SceneObject*, engine::Vec3>> start;
    for (engine::SceneObject* o : ActiveEnemies()) start.push_back({o, o->transform().position()});
    e().RunFrames(frames);
    float travel = 0;
    for (const auto& [o, p] : start) travel += glm::distance(o->transform().position(), p);
    return travel;
  }
  void Click(const std::string& path) {
    session->automation().Run({{"click", path}});
    e().RunFrames(2);  // the press in one frame, the release and the click in the next
  }
  bool Shown(const std::string& path) { return e().FindByPath(path)->activeSelf(); }

  TempDir dir;
  std::unique_ptr<app::Session> session;
  game::FPSGameData* data = nullptr;
};

// Each level with enemies on their way to the player, driven through the match's own
// buttons. The pause holds everything still until resumed, although the character
// controller writes its 1 to the time scale every frame. Behind the game-over panel the
// match goes on: the enemies keep coming and striking, and the loss is not handled again.
// A revive (button, then the host's reward message) brings the player back to full health.
class LevelMatch : public ShippedMatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelMatch, ThePauseHoldsTheMatchGoesOnBehindTheLossAndARevivedPlayerPlaysOn) {
  Open(GetParam());
  for (int frame = 0; frame < 20 * 60 && ActiveEnemies().empty(); ++frame) e().RunFrames(1);
  ASSERT_FALSE(ActiveEnemies().empty()) << "no wave in 20 s";
  ASSERT_GT(EnemyTravel(15), 0.3f) << "the enemies chase";

  Click("MatchCanvas/PauseButton");
  ASSERT_TRUE(Shown("MatchCanvas/PausePanel"));
  EXPECT_EQ(EnemyTravel(60), 0);
  EXPECT_EQ(e().timeScale(), 0);
  Click("MatchCanvas/PausePanel/Box/ResumeButton");
  EXPECT_FALSE(Shown("MatchCanvas/PausePanel"));
  EXPECT_GT(EnemyTravel(15), 0.3f);

  data->Health = 0;
  e().RunFrames(1);
  ASSERT_TRUE(Shown("MatchCanvas/GameOverPanel"));
  const int finishRequests = e().log().CountContaining("接口：ShowADOnFinish");
  EXPECT_GE(finishRequests, 1);
  EXPECT_GT(EnemyTravel(15), 0.3f) << "the match goes on behind the panel";
  EXPECT_EQ(e().timeScale(), 1);
  for (int frame = 0; frame < 40 * 60 && data->Health >= 0; ++frame) e().RunFrames(1);
  EXPECT_LT(data->Health, 0) << "the enemies reach the fallen player and strike on";
  EXPECT_TRUE(Shown("MatchCanvas/GameOverPanel"));
  EXPECT_EQ(e().log().CountContaining("接口：ShowADOnFinish"), finishRequests)
      << "the loss is handled once: the strikes behind the panel request nothing more";

  Click("MatchCanvas/GameOverPanel/Box/ReviveButton");
  EXPECT_TRUE(Shown("MatchCanvas/GameOverPanel")) << "not before the video is watched";
  // The revive sends the crowd round the player back to far spawn points, each enemy as
  // the same life: nothing is defeated, counted or paid.
  engine::SceneObject* player = e().FindWithTag("Player");
  const float clear = enemies::InintEmenyManager::kReviveClearRadius;
  auto near = [&] {
    std::map<engine::SceneObject*, int32_t> out;
    for (engine::SceneObject* o : ActiveEnemies())
      if (glm::distance(o->transform().position(), player->transform().position()) <= clear &&
          !o->GetComponent<enemies::EnemyControl>()->defeated())
        out[o] = o->GetComponent<enemies::EnemyControl>()->HealthValue;
    return out;
  };
  auto crowd = near();
  ASSERT_FALSE(crowd.empty()) << "the enemies stand round the fallen player";
  // One of them is felled just before the reward: its body falls where it is, as it was.
  enemies::EnemyControl* felled = crowd.begin()->first->GetComponent<enemies::EnemyControl>();
  crowd.erase(crowd.begin());
  felled->playerHit(1 << 20);
  const engine::Vec3 fellAt = felled->transform().position();
  const int32_t left = data->LevelEnemyMaxNum, coins = data->Coin;
  e().PostMessage({"QV_RewardManager", "RewardCallBack", ""});
  e().RunFrames(1);
  EXPECT_FALSE(Shown("MatchCanvas/GameOverPanel"));
  EXPECT_EQ(e().timeScale(), 1);
  EXPECT_EQ(data->Health, data->HealthMax);
  EXPECT_TRUE(near().empty());
  for (const auto& [enemy, health] : crowd) {
    EXPECT_TRUE(enemy->activeSelf()) << enemy->name();
    EXPECT_EQ(enemy->GetComponent<enemies::EnemyControl>()->HealthValue, health) << enemy->name();
  }
  EXPECT_TRUE(felled->defeated());
  EXPECT_EQ(felled->transform().position(), fellAt);
  EXPECT_EQ(data->LevelEnemyMaxNum, left);
  EXPECT_EQ(data->Coin, coins);
  e().RunFrames(90);
  EXPECT_EQ(data->Health, data->HealthMax) << "a real chance: no strike in the next 1.5 s";
  const double before = e().time().time;
  e().RunFrames(15);
  EXPECT_NEAR(e().time().time - before, 15.0 / 60, 1e-6) << "the match runs on";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelMatch, ::testing::Values("BackHouse", "MiGong", "Game"));

// A crowd of brutes drives into the player standing with its back to a wall, in each
// level: the capsule never ends inside static geometry, and no corner of the camera's
// near plane (at the widest phone shape) is inside a wall.
class CrowdAgainstWall : public ShippedMatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(CrowdAgainstWall, NeitherTheCapsuleNorTheCameraEndsInAWall) {
  Open(GetParam());
  e().SetScreenSize(2340, 1080);
  e().Find("EnemySpawner")->SetActive(false);
  physics::PhysicsWorld* world = physics::PhysicsWorld::Of(e());
  engine::SceneObject* player = e().FindWithTag("Player");
  auto* capsule = player->GetComponent<physics::CharacterCapsule>();
  engine::Camera* camera = player->GetComponentInChildren<engine::Camera>();
  e().RunFrames(2);

  // The nearest wall round the start, and the player backed up to it.
  const engine::Vec3 eye = player->transform().position() + engine::Vec3(0, 1, 0);
  std::optional<physics::RaycastHit> wall;
  for (int i = 0; i < 16; ++i) {
    const float a = i * 3.14159265f / 8;
    auto hit = world->Raycast(eye, {std::sin(a), 0, std::cos(a)}, 40);
    if (hit && hit->collider && hit->collider->isStatic() && std::abs(hit->normal.y) < 0.2f &&
        (!wall || hit->distance < wall->distance))
      wall = hit;
  }
  ASSERT_TRUE(wall) << "no wall round the player";
  const engine::Vec3 away = glm::normalize(engine::Vec3(wall->normal.x, 0, wall->normal.z));
  engine::Vec3 spot = wall->point + away * (capsule->radius + 0.05f);
  spot.y = player->transform().position().y;
  player->transform().SetPosition(spot);
  // Facing the wall, the camera's near plane is nearest to it.
  player->transform().SetRotation(glm::quatLookAt(away, engine::Vec3(0, 1, 0)));

  const engine::Template* brute = engine::ContentLibrary::Of(e())->FindTemplate("EnemyBrute");
  ASSERT_NE(brute, nullptr);
  const engine::Vec3 side = glm::cross(engine::Vec3(0, 1, 0), away);
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 at = spot + away * (2.0f + 0.8f * (i / 4)) + side * (-1.5f + (i % 4) * 1.0f);
    e().Instantiate(*brute, at, engine::Identity());
  }

  const float t = std::tan(glm::radians(camera->fieldOfView) / 2);
  const float corner =
      camera->nearClip * std::sqrt(1 + t * t + t * t * camera->aspect() * camera->aspect());
  auto staticAt = [&](engine::Vec3 centre, float radius) {
    for (physics::Collider* c : world->OverlapSphere(centre, radius))
      if (c->isStatic()) return true;
    return false;
  };
  int contacts = 0;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    data->Health = data->HealthMax;  // the match must not end under the crowd
    e().RunFrames(1);
    const engine::Vec3 feet = player->transform().position();
    for (const engine::SceneObject* o : ActiveEnemies()) {
      const engine::Vec3 d = o->transform().position() - feet;
      contacts += std::sqrt(d.x * d.x + d.z * d.z) < capsule->radius + 1.2f;
    }
    // Spheres inside the capsule, a little thinner than it: touching the wall is fine.
    const float r = capsule->radius - 0.03f;
    for (float y : {r + 0.05f, capsule->height * 0.5f, capsule->height - r - 0.05f})
      ASSERT_FALSE(staticAt(feet + engine::Vec3(0, y, 0), r))
          << "capsule in a wall at frame " << frame;
    ASSERT_FALSE(staticAt(camera->transform().position(), corner))
        << "the near plane reaches into a wall at frame " << frame;
  }
  EXPECT_GT(contacts, 60) << "the brutes reached the player and pressed on";
}

// The end of a match asks for the finish placement as the match manager does, and only
// so: once for a loss, once in every frame of a win (one player-facing ad per ending,
// not one from the manager and another from a trigger on the panel).
class MatchEnd : public ShippedMatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(MatchEnd, ALossAsksOnceAndAWinOnceAFrame) {
  Open(GetParam());
  e().RunFrames(2);
  const auto requests = [this] { return e().log().CountContaining("接口：ShowADOnFinish"); };
  ASSERT_EQ(requests(), 0);
  data->Health = 0;
  e().RunFrames(1);
  ASSERT_TRUE(Shown("MatchCanvas/GameOverPanel"));
  EXPECT_EQ(requests(), 1) << "a loss";
  e().RunFrames(3);
  EXPECT_EQ(requests(), 1);

  data->LevelEnemyMaxNum = 0;
  e().RunFrames(1);
  ASSERT_TRUE(Shown("MatchCanvas/GameWinPanel"));
  EXPECT_EQ(requests(), 2) << "the win's first frame";
  e().RunFrames(1);
  EXPECT_EQ(requests(), 3) << "the win's second frame";
}

INSTANTIATE_TEST_SUITE_P(Shipped, MatchEnd, ::testing::Values("BackHouse", "MiGong", "Game"));

INSTANTIATE_TEST_SUITE_P(Shipped, CrowdAgainstWall,
                         ::testing::Values("BackHouse", "MiGong", "Game"));

TEST_F(ShippedMatch, TheArenasCompanionFollowsThePlayerAndLeavesItUnharmed) {
  Open("Game");
  e().Find("EnemySpawner")->SetActive(false);  // the companion alone with the player
  engine::SceneObject* companion = e().Find("Companion");
  ASSERT_NE(companion, nullptr);
  EXPECT_NE(companion->tag(), "Enemy");
  engine::SceneObject* player = e().FindWithTag("Player");
  const auto gap = [&] {
    const engine::Vec3 d = companion->transform().position() - player->transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  e().RunFrames(1);
  const engine::Vec3 start = companion->transform().position();

  // The player walks right (+x) for three seconds, then stands.
  auto& input = *input::InputSystem::Of(e());
  input.SetScriptedAction("Move", input::InputValue::Vector2({1, 0}));
  e().RunSeconds(3);
  input.SetScriptedAction("Move", std::nullopt);
  ASSERT_GT(player->transform().position().x, 9);
  e().RunSeconds(3);
  EXPECT_LT(gap(), 2.5f);
  EXPECT_GT(gap(), 1.2f) << "it keeps out of the player's way";
  EXPECT_GT(glm::distance(companion->transform().position(), start), 6);
  EXPECT_NEAR(companion->transform().position().y - player->transform().position().y, 1.3f, 0.1f)
      << "it hovers";
  EXPECT_EQ(data->Health, data->HealthMax);
  EXPECT_FALSE(Shown("MatchCanvas/GameOverPanel"));
}

}  // namespace

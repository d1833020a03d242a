// The weapon pick-up relay FPSCollsionEvent on the character built in code, with a host
// that records calls: a pick-up entered asks for a video, the host's reward switches the
// weapon by the pick-up's name as it is then; EnemyHit. And the match's pause holding
// against the controller's per-frame time scale.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "enemies/fps_collsion_event.h"
#include "game/game_data.h"
#include "game/game_module.h"
#include "game/match_manager.h"
#include "platform/host/host.h"
#include "platform/physics/collider.h"
#include "publisher/ads/ads_module.h"

namespace character::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

class CountingHost final : public engine::HostBridge {
 public:
  explicit CountingHost(int& videos) : videos_(videos) {}
  engine::HostCallResult Call(std::string_view method, const std::vector<std::string>&) override {
    if (method == "ShowVideo") ++videos_;
    return engine::HostCallResult::Done();
  }

 private:
  int& videos_;
};

class RelayTest : public ControllerTest {
 public:
  RelayTest() {
    publisher::RegisterAdsTypes(engine.types());
    game::RegisterGameTypes(engine.types());
    enemies::FPSCollsionEvent::Register(engine.types());
    engine::Host::Install(engine, std::make_unique<CountingHost>(videos));
  }

  void SpawnWithRelay() {
    GiveItems(4);
    SpawnCharacter();
    relay = player->AddComponent<enemies::FPSCollsionEvent>();
    relay->GameData = &data;
    engine.RunFrames(1);
  }
  // A trigger volume away from the player, hidden; Enter() shows it around the player.
  engine::SceneObject& PickUp(const std::string& name, const std::string& tag = "Weapon") {
    engine::SceneObject& o = engine.CreateObject(name);
    o.SetActive(false);
    o.SetTag(tag);
    auto* box = o.AddComponent<physics::BoxCollider>();
    box->isTrigger = true;
    box->size = {1.5f, 3, 1.5f};
    return o;
  }
  void Enter(engine::SceneObject& pickUp) {
    pickUp.transform().SetPosition(player->transform().position() + engine::Vec3(0, 1, 0));
    pickUp.SetActive(true);
    engine.RunFrames(2);
    pickUp.SetActive(false);  // walked out again
    engine.RunFrames(1);
  }
  void Reward() {
    engine.PostMessage({"QV_RewardManager", "RewardCallBack", ""});
    engine.RunFrames(1);
    Seconds(0.1);  // the equip
  }

  game::FPSGameData data;
  int videos = 0;
  enemies::FPSCollsionEvent* relay = nullptr;
};

TEST_F(RelayTest, EnemyHitNeverTakesHealthBelowZero) {
  SpawnWithRelay();
  const struct {
    int health, hit, left;
  } cases[] = {{20, 30, 0}, {100, 30, 70}, {30, 30, 0}, {0, 5, 0}};
  for (const auto& c : cases) {
    data.Health = c.health;
    relay->EnemyHit(c.hit);
    EXPECT_EQ(data.Health, c.left) << c.health << " - " << c.hit;
  }
}

TEST_F(RelayTest, TwoEntriesBeforeTheRewardGiveOneChangeForTheLaterRequest) {
  SpawnWithRelay();
  engine::SceneObject& first = PickUp("Weapon1");
  engine::SceneObject& second = PickUp("Weapon2");
  Enter(first);
  Enter(second);
  EXPECT_EQ(videos, 2);
  EXPECT_EQ(controller->activeWeaponIndex(), 0);  // nothing before the reward

  Reward();
  EXPECT_EQ(controller->activeWeaponIndex(), 2);
  EXPECT_TRUE(ItemObject(2).activeSelf());
  EXPECT_TRUE(Logged("Weapon2"));
  EXPECT_FALSE(Logged("Weapon1"));
  // The pick-up stays; a repeated answer pays nothing more.
  EXPECT_FALSE(first.destroyPending());
  Reward();
  EXPECT_EQ(controller->activeWeaponIndex(), 2);
}

TEST_F(RelayTest, OnlyTheNameAtTheRewardCounts) {
  SpawnWithRelay();
  engine::SceneObject& other = PickUp("WeaponX");
  engine::SceneObject& untagged = PickUp("Weapon1", "Untagged");
  Enter(untagged);
  EXPECT_EQ(videos, 0);  // not a pick-up

  Enter(other);
  EXPECT_EQ(videos, 1);  // asks anyway
  Reward();
  EXPECT_EQ(controller->activeWeaponIndex(), 0);
  EXPECT_TRUE(Logged("WeaponX"));

  Enter(other);
  other.SetName("Weapon3");  // read when the reward arrives
  Reward();
  EXPECT_EQ(controller->activeWeaponIndex(), 3);
}

TEST_F(RelayTest, ARewardAfterThePlayerIsGoneDoesNothing) {
  SpawnWithRelay();
  engine::SceneObject& pickUp = PickUp("Weapon1");
  Enter(pickUp);
  ASSERT_EQ(videos, 1);
  player->Destroy();
  engine.RunFrames(1);
  Reward();
  EXPECT_FALSE(Logged("Weapon1"));

  // And a pick-up gone before the reward.
  SpawnWithRelay();
  engine::SceneObject& gone = PickUp("Weapon2");
  Enter(gone);
  gone.Destroy();
  engine.RunFrames(1);
  Reward();
  EXPECT_EQ(controller->activeWeaponIndex(), 0);
  EXPECT_FALSE(Logged("Weapon2"));
}

// The controller writes its time scale in every per-frame step; the match's pause still
// holds, because the match writes 0 after every frame while its panel shows.
TEST_F(RelayTest, TheMatchPauseHoldsAgainstThePerFrameTimeScale) {
  SpawnWithRelay();
  engine::SceneObject& panel = engine.CreateObject("PausePanel");
  engine::SceneObject& manager = engine.CreateObject("GameManager");
  auto* match = manager.AddComponent<game::FPSGameManager>();
  match->gameData = &data;
  match->PausePanel = &panel;
  engine.RunFrames(2);

  match->OnPause();
  Move({0, 1});
  const engine::Vec3 at = Feet();
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0);
  EXPECT_NEAR(glm::distance(Feet(), at), 0, 1e-4);

  match->OnResume();
  engine.RunFrames(30);
  EXPECT_GT(glm::distance(Feet(), at), 0.5f);
}

}  // namespace
}  // namespace character::testing

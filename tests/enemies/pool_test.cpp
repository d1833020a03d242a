// The general pool and the enemy spawner.

#include <gtest/gtest.h>

#include "enemies/object_pool.h"

namespace {

// Records where its object stood when it was shown.
class Probe final : public engine::Component {
 public:
  // A place no test uses, so a probe that was never shown cannot pass for one that was placed.
  engine::Vec3 shownAt{-99};
  // Tells which template built the object: 0 for spark, 1 for zombie, 2 for runner.
  int kind = 0;
  static void Register(engine::TypeRegistry& r) { r.Component<Probe>("Probe"); }

 protected:
  // Runs as the object becomes active, so a pool that moved it only afterwards would leave the old
  // place recorded here.
  void OnEnabled() override { shownAt = transform().position(); }
};

// Empty references count as inactive.
int CountActive(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
  int n = 0;
  for (const auto& o : objects) n += o && o->activeSelf() ? 1 : 0;
  return n;
}

// The templates are members because pools are given their addresses and may build from them at any
// later frame.
struct PoolTest : ::testing::Test {
  engine::Engine e{engine::EngineOptions{true, 1.0f / 60, 42}};
  engine::CodeTemplate spark{"Spark", [](engine::SceneObject& o) { o.AddComponent<Probe>(); }};
  engine::CodeTemplate zombie{"Zombie",
                              [](engine::SceneObject& o) { o.AddComponent<Probe>()->kind = 1; }};
  engine::CodeTemplate runner{"Runner",
                              [](engine::SceneObject& o) { o.AddComponent<Probe>()->kind = 2; }};
  game::FPSGameData data;

  void SetUp() override {
    Probe::Register(e.types());
    enemies::InintManager::Register(e.types());
    enemies::InintEmenyManager::Register(e.types());
  }
  // Runs the first frame too, so the pool comes back filled. MakeSpawner leaves that frame to the
  // test.
  enemies::InintManager& MakePool(int size, bool grow) {
    auto* pool = e.CreateObject("Pool").AddComponent<enemies::InintManager>();
    pool->ExampleObj = {&spark};
    pool->initExampleObjPoolsize = size;
    pool->isAuto = grow;
    e.RunFrames(1);
    return *pool;
  }
  enemies::InintEmenyManager& MakeSpawner(int size, bool grow) {
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& point = e.CreateObject("Spawn" + std::to_string(i));
      // The points lie at x = 0, 10 and 20 but share z = 5, so checking z alone proves a spawn
      // point whichever one was drawn.
      point.transform().SetPosition({10.0f * static_cast<float>(i), 0, 5});
    }
    engine::SceneObject& parent = e.CreateObject("Enemies");
    auto* spawner = e.CreateObject("Spawner").AddComponent<enemies::InintEmenyManager>();
    spawner->gameData = &data;
    // The order matters: the record's EnemyNum picks from this list, 0 for the zombie and 1 for
    // the runner.
    spawner->ExampleObj = {&zombie, &runner};
    for (int i = 0; i < 3; ++i)
      spawner->CreateEmenyPostion.emplace_back(e.Find("Spawn" + std::to_string(i)));
    spawner->EmenyPostion = &parent;
    spawner->initExampleObjPoolsize = size;
    spawner->isAuto = grow;
    return *spawner;
  }
};

TEST_F(PoolTest, FillsOnItsFirstFrameAndHandsOutFreeObjects) {
  auto* pool = e.CreateObject("Pool").AddComponent<enemies::InintManager>();
  pool->ExampleObj = {&spark};
  pool->initExampleObjPoolsize = 3;
  EXPECT_EQ(pool->GetExampleObjObject(), nullptr) << "empty before its first frame";
  e.RunFrames(1);
  ASSERT_EQ(pool->ExampleObjs.size(), 3u);
  EXPECT_EQ(CountActive(pool->ExampleObjs), 0);
  // Copies hang under the pool and are named after the template and their index, so the third is
  // Spark_2.
  EXPECT_EQ(e.FindByPath("Pool/Spark_2"), pool->ExampleObjs[2].Get());

  engine::SceneObject* first = pool->GetExampleObjObject();
  // The search goes from the front, so the first free object comes out first.
  EXPECT_EQ(first, pool->ExampleObjs[0].Get());
  EXPECT_TRUE(first->activeSelf());
  // Handed back by deactivating it, the same object comes out again.
  first->SetActive(false);
  EXPECT_EQ(pool->GetExampleObjObject(), first);
}

TEST_F(PoolTest, ThePlacingFormPlacesBeforeActivating) {
  auto& pool = MakePool(2, false);
  engine::SceneObject* o = pool.GetExampleObjObject({1, 2, 3}, engine::FromEuler({0, 90, 0}));
  EXPECT_EQ(o->GetComponent<Probe>()->shownAt, engine::Vec3(1, 2, 3));
}

// A taken object is simply an active one. With both of two active a fixed pool returns null and
// keeps its size, while a growing pool of one adds a second.
TEST_F(PoolTest, ExhaustedPoolsGrowOnlyWhenAllowed) {
  auto& fixed = MakePool(2, false);
  fixed.GetExampleObjObject();
  fixed.GetExampleObjObject();
  EXPECT_EQ(fixed.GetExampleObjObject(), nullptr);
  EXPECT_EQ(fixed.ExampleObjs.size(), 2u);

  auto* growing = e.CreateObject("Growing").AddComponent<enemies::InintManager>();
  growing->ExampleObj = {&spark};
  growing->initExampleObjPoolsize = 1;
  growing->isAuto = true;
  e.RunFrames(1);
  growing->GetExampleObjObject();
  engine::SceneObject* grown = growing->GetExampleObjObject({4, 0, 0}, engine::Identity());
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(growing->ExampleObjs.size(), 2u);
  EXPECT_FLOAT_EQ(grown->transform().position().x, 4);
  // The grown object is found again once free, and reset with the rest.
  grown->SetActive(false);
  EXPECT_EQ(growing->GetExampleObjObject(), grown);
  // The reset switches every object, the added one included: false frees them all and true takes
  // them all.
  growing->ResetZombies(false);
  EXPECT_EQ(CountActive(growing->ExampleObjs), 0);
  growing->ResetZombies(true);
  EXPECT_EQ(CountActive(growing->ExampleObjs), 2);
}

TEST_F(PoolTest, SpawnerFillsWithTheChosenKindAtSpawnPoints) {
  // Must be set before the first frame, in which the spawner fills itself with the chosen kind.
  data.EnemyNum = 1;
  auto& spawner = MakeSpawner(5, false);
  e.RunFrames(1);
  ASSERT_EQ(spawner.ExampleObjs.size(), 5u);
  for (const auto& o : spawner.ExampleObjs) {
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->GetComponent<Probe>()->kind, 2);
    EXPECT_EQ(o->parent(), e.Find("Enemies"));
    EXPECT_FLOAT_EQ(o->transform().position().z, 5);
  }
  EXPECT_NE(e.FindByPath("Enemies/Runner_4"), nullptr);
}

TEST_F(PoolTest, WavesComeEveryFiveSecondsWithTheDrawLessOne) {
  // Twelve waves bring at most 3 enemies each, 36 in all, so 200 never run out and each wave can
  // be counted in full.
  auto& spawner = MakeSpawner(200, false);
  e.RunFrames(1);
  bool sawOne = false, sawFour = false;
  // The timer starts with the frame that fills the spawner, so the first interval is measured from
  // frame 1.
  int active = 0, waves = 0, lastWaveFrame = 1;
  for (int frame = 2; frame < 60 * 65; ++frame) {
    const float before = spawner.CreateCarTimer;
    e.RunFrames(1);
    if (spawner.CreateCarTimer <= before) continue;  // the timer only jumps up at a wave
    ++waves;
    // A wave once the timer has gone below 0: a little over 5 s, never before.
    EXPECT_GE(frame - lastWaveFrame, 300);
    EXPECT_LE(frame - lastWaveFrame, 302);
    lastWaveFrame = frame;
    const int now = CountActive(spawner.ExampleObjs);
    // The wave brings one fewer than the draw: a draw of 4 activates three enemies and a draw of 1
    // activates none.
    EXPECT_EQ(now - active, spawner.RandomNum - 1) << "wave " << waves;
    active = now;
    sawOne = sawOne || spawner.RandomNum == 1;
    sawFour = sawFour || spawner.RandomNum == 4;
  }
  // With 300 to 302 frames per wave the twelfth comes by frame 1 + 12 * 302 = 3625, and a
  // thirteenth not before 1 + 13 * 300 = 3901, after the loop's last frame, 3899.
  EXPECT_EQ(waves, 12);
  EXPECT_TRUE(sawOne && sawFour) << "draws cover 1 to 4";
}

TEST_F(PoolTest, AFullSpawnerWithoutGrowthBringsNoneUntilOneDies) {
  auto& spawner = MakeSpawner(2, false);
  e.RunFrames(1);
  spawner.ResetZombies(true);
  EXPECT_EQ(spawner.GetExampleObjObject(), nullptr);
  // The second is freed and not the first, so the search has to pass over an active one.
  engine::SceneObject* dead = spawner.ExampleObjs[1].Get();
  dead->SetActive(false);
  // Moved far from every spawn point, so a z of 5 shows that it was placed again before it was
  // activated.
  dead->transform().SetPosition({100, 0, 100});
  engine::SceneObject* back = spawner.GetExampleObjObject();
  EXPECT_EQ(back, dead);
  EXPECT_FLOAT_EQ(back->GetComponent<Probe>()->shownAt.z, 5)
      << "reused enemies come out at a spawn point";
}

TEST_F(PoolTest, TheWaveTimerStandsStillWithTimeStopped) {
  auto& spawner = MakeSpawner(4, false);
  e.RunFrames(1);
  e.SetTimeScale(0);
  // At 1/60 s a frame this is more than 16 s, time for three waves if the timer ran on real time.
  e.RunFrames(1000);
  EXPECT_EQ(CountActive(spawner.ExampleObjs), 0);
  // Needed besides the count above, since a wave with a draw of 1 would also leave nobody active.
  EXPECT_EQ(spawner.RandomNum, 0);
}

TEST_F(PoolTest, AGrowingSpawnerAddsAnyKind) {
  auto& spawner = MakeSpawner(1, true);
  e.RunFrames(1);
  // Takes the only object, so the next request has to add one.
  spawner.GetExampleObjObject();
  engine::SceneObject* grown = spawner.GetExampleObjObject();
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(spawner.ExampleObjs.size(), 2u);
  EXPECT_FLOAT_EQ(grown->transform().position().z, 5);
}

}  // namespace

// A match in its steady state allocates nothing: after a warm-up, every frame of "Game"
// with its pool of enemies chasing a running player reuses memory it already has. Frames
// that log a line (a wave, a strike) are events, not the steady state: their text may
// allocate.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/session.h"
#include "enemies/object_pool.h"
#include "platform/core/scene_object.h"
#include "support/counting_allocator.h"
#include "support/shipped_options.h"
#include "support/temp_dir.h"

namespace {

TEST(SteadyFrame, ChasingCrowdAllocatesNothing) {
  testing_support::TempDir data;
  app::Options options = testing_support::ShippedOptions("Game", data.path());
  app::Session session(options);
  engine::Engine& e = session.engine();
  e.RunFrames(1);
  auto* spawner = e.Find("EnemySpawner")->GetComponent<enemies::InintEmenyManager>();
  ASSERT_NE(spawner, nullptr);
  spawner->ResetZombies(true);
  engine::SceneObject* player = e.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  const engine::Vec3 home = player->transform().position();

  long logLines = 0;
  e.log().AddSink([&logLines](std::string_view) { ++logLines; });
  int frame = 0;
  auto step = [&] {
    const float angle = 0.02f * static_cast<float>(frame++);
    player->transform().SetPosition(home +
                                    engine::Vec3(std::cos(angle) * 3, 0, std::sin(angle) * 3));
    spawner->gameData->Health = 1000000;
    e.RunFrame(e.options().fixedFrameDt);
  };
  for (int i = 0; i < 300; ++i) step();

  int quietFrames = 0;
  uint64_t quietAllocations = 0;
  for (int i = 0; i < 600; ++i) {
    const long linesBefore = logLines;
    const fps_test::AllocationScope scope;
    step();
    if (logLines != linesBefore) continue;
    ++quietFrames;
    quietAllocations += scope.count();
  }
  EXPECT_GT(quietFrames, 540) << "most frames of a chase log nothing";
  EXPECT_EQ(quietAllocations, 0u) << "over " << quietFrames << " steady frames";
}

}  // namespace

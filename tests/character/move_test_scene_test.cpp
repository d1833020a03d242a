// The shipped movement test scene, run as fpsgame runs it: it loads, and a scripted walk
// (automation "action" commands) carries the player over the floor and up the ramp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/session.h"
#include "character/fps_movement.h"
#include "platform/content/content_library.h"
#include "support/temp_dir.h"

namespace {

TEST(MoveTestScene, LoadsAndAScriptedWalkGoesOverTheFloorAndUpTheRamp) {
  testing_support::TempDir dir;
  // The shipped content with a build list holding the test scene.
  std::filesystem::copy(std::getenv("FPS_CONTENT_DIR"), dir.path() / "content",
                        std::filesystem::copy_options::recursive);
  dir.Write("content/build.json", R"({"scenes": ["MoveTest"]})");
  app::Options options;
  options.headless = true;
  options.scene = "MoveTest";
  options.contentDir = dir.path() / "content";
  options.dataDir = dir.path() / "data";
  options.script = dir.Write("walk.jsonl", R"({"at": 0.1, "action": "Move", "value": [0, 1]})");
  app::Session session(options);
  engine::Engine& e = session.engine();
  ASSERT_NO_THROW(engine::ContentLibrary::Of(e)->CheckAll());

  engine::SceneObject* player = e.Find("Player");
  ASSERT_NE(player, nullptr);
  auto* movement = player->GetComponent<character::FPSMovement>();
  ASSERT_NE(movement, nullptr);
  const engine::Vec3 start = player->transform().position();

  e.RunSeconds(0.9);  // over the floor, short of the ramp's foot at z 4
  const engine::Vec3 onFloor = player->transform().position();
  EXPECT_GT(onFloor.z - start.z, 2.5f);
  EXPECT_NEAR(onFloor.y, 0, 0.05f);
  EXPECT_NEAR(onFloor.x, start.x, 1e-3f);
  EXPECT_EQ(movement->MovementState, character::FPSMovementState::Walking);

  e.RunSeconds(1.7);  // up the ramp onto the ledge whose top is at 1
  const engine::Vec3 onLedge = player->transform().position();
  EXPECT_GT(onLedge.z, 9.2f);
  EXPECT_NEAR(onLedge.y, 1, 0.05f);
  EXPECT_EQ(movement->MovementState, character::FPSMovementState::Walking);
}

}  // namespace

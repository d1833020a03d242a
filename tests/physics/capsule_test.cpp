// The character capsule mover: ground, walls, slopes, steps, ceilings.

#include <algorithm>
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace physics::testing {
namespace {

using engine::Vec3;

class CapsuleTest : public PhysicsTest {
 protected:
  CapsuleTest() {
    Floor();
    engine::SceneObject& o = Hidden("Player", {0, 0.05f, 0});
    o.SetLayer(9);
    capsule = o.AddComponent<CharacterCapsule>();
    capsule->center = {0, 1, 0};  // origin at the feet
    o.SetActive(true);
    player = &o;
  }

  Vec3 feet() const { return player->transform().position(); }

  // Walks `frames` frames of 1/30 s with a constant pull down, as a game's gravity would.
  float Walk(Vec3 velocity, int frames) {
    float highest = feet().y;
    for (int i = 0; i < frames; ++i) {
      capsule->Move((velocity + Vec3(0, -6, 0)) / 30.0f);
      highest = std::max(highest, feet().y);
    }
    return highest;
  }

  engine::SceneObject* player = nullptr;
  CharacterCapsule* capsule = nullptr;
};

TEST_F(CapsuleTest, RestsGroundedOnAFlatFloor) {
  EXPECT_FALSE(capsule->isGrounded());
  Walk({0, 0, 0}, 5);
  EXPECT_TRUE(capsule->isGrounded());
  EXPECT_NEAR(feet().y, capsule->skinWidth, 5e-3f);
  EXPECT_TRUE(capsule->collisionFlags() & kCollidedBelow);
  capsule->Move({0, 3, 0});  // a jump leaves the ground
  EXPECT_FALSE(capsule->isGrounded());
}

TEST_F(CapsuleTest, SlidesAlongAWallMetAtAnAngle) {
  Box("Wall", {0, 1, 2.5f}, {20, 2, 1});
  Walk({0, 0, 0}, 2);
  Walk({3, 0, 3}, 60);  // 45 degrees into the wall
  EXPECT_LE(feet().z, 2.0f - capsule->radius + 1e-3f);
  EXPECT_GT(feet().z, 2.0f - capsule->radius - 0.05f);
  EXPECT_GT(feet().x, 5.0f);  // kept most of its speed along the wall
  EXPECT_TRUE(capsule->isGrounded());
}

TEST_F(CapsuleTest, NeverPassesThroughAThinWallAtSprintSpeed) {
  Box("Wall", {0, 1, 3}, {20, 2, 0.1f});
  Walk({0, 0, 7}, 60);  // 7 units a second at 30 frames a second
  EXPECT_LT(feet().z, 3 - 0.05f - capsule->radius + 1e-3f);
  capsule->Move({0, 0, 50});  // one huge step does not tunnel either
  EXPECT_LT(feet().z, 3 - 0.05f - capsule->radius + 1e-3f);
  EXPECT_TRUE(capsule->collisionFlags() & kCollidedSides);
}

TEST_F(CapsuleTest, ClimbsGentleSlopesAndSmallStepsButNotSteepOnes) {
  struct Case {
    const char* name;
    float rise;
    float slopeDegrees;  // 90: a box step
    bool climbs;
  };
  const Case cases[] = {
      {"gentle ramp", 1.0f, 20, true}, {"ramp at the limit", 1.0f, 40, true},
      {"steep ramp", 2.0f, 60, false}, {"small step", 0.2f, 90, true},
      {"high step", 0.6f, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform().SetPosition({0, 0.02f, 0});
    engine::SceneObject* obstacle;
    if (c.slopeDegrees >= 90) {
      obstacle = &Box("Step", {0, c.rise / 2, 4}, {4, c.rise, 6});
    } else {
      const float length = c.rise / std::tan(glm::radians(c.slopeDegrees));
      obstacle = &Ramp({0, 0, 1 + length / 2}, {4, c.rise, length});
    }
    Walk({0, 0, 0}, 2);
    const float highest = Walk({0, 0, 4}, 45);
    if (c.climbs) {
      EXPECT_GT(highest, c.rise * 0.9f);
    } else {
      EXPECT_LT(highest, 0.05f);
      EXPECT_LT(feet().z, 1.0f);
    }
    obstacle->Destroy();
    engine.RunFrames(1);
  }
}

TEST_F(CapsuleTest, CrouchedCapsulePassesUnderALowCeilingThatBlocksStandingUp) {
  // A bar across the way, its underside at 1.5.
  Box("Bar", {0, 1.75f, 3}, {10, 0.5f, 1}, 8);
  Walk({0, 0, 0}, 2);
  Walk({0, 0, 4}, 30);
  EXPECT_LT(feet().z, 2.5f - capsule->radius + 1e-3f);  // standing, it stops at the bar

  capsule->height = 1;
  capsule->center = {0, 0.5f, 0};
  Walk({0, 0, 4}, 6);
  EXPECT_GT(feet().z, 2.6f);  // under the bar now
  EXPECT_LT(feet().z, 3.4f);

  // The stand-up check: the standing capsule's upper sphere, skipping the player itself.
  const float r = capsule->radius;
  auto top = [&] {
    return player->transform().TransformPoint(Vec3(0, 1, 0) + Vec3(0, 1, 0) * ((2 - 2 * r) / 2));
  };
  EXPECT_TRUE(world->CheckSphere(top(), r, LayerBit(8), player));
  Walk({0, 0, 4}, 15);
  EXPECT_FALSE(world->CheckSphere(top(), r, LayerBit(8), player));
}

TEST_F(CapsuleTest, StepsOutOfAColliderThatMovedIntoIt) {
  Walk({0, 0, 0}, 3);
  engine::SceneObject& enemy = Hidden("Enemy", {0, 1, 0.8f});
  enemy.AddComponent<CapsuleCollider>();
  enemy.SetActive(true);
  // A little at each move (so a push towards a wall never carries the capsule past the
  // wall's middle), until it is free.
  const float before = feet().z;
  capsule->Move({0, 0, 0});
  EXPECT_NEAR(before - feet().z, CharacterCapsule::kMovingPushPerMove, 1e-3f);
  for (int i = 0; i < 20; ++i) capsule->Move({0, 0, 0});
  EXPECT_LT(feet().z, 0.8f - 2 * capsule->radius + 1e-2f);
  EXPECT_NEAR(feet().x, 0, 1e-3f);
}

}  // namespace
}  // namespace physics::testing

// Navigation mesh building and crowd agents.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "support/test_scenes.h"
#include "tests/physics/physics_fixture.h"

namespace nav {
namespace {

using engine::Vec3;

float Flat(Vec3 a, Vec3 b) {
  return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

class NavTest : public physics::testing::PhysicsTest {
 protected:
  NavTest() {
    RegisterNavTypes(engine.types());
    nav = &NavWorld::Install(engine);
  }

  NavAgent& Agent(const std::string& name, Vec3 position) {
    engine::SceneObject& o = Hidden(name, position);
    o.AddComponent<physics::CapsuleCollider>()->center = {0, 1, 0};
    auto* agent = o.AddComponent<NavAgent>();
    o.SetActive(true);
    return *agent;
  }

  // Runs frames while the agent chases `target` as the game does (every frame), calling
  // `watch` after each; true once the agent is within `reach` of it.
  bool Chase(NavAgent& agent, Vec3 target, float seconds, float reach = 0.5f,
             const std::function<void(Vec3)>& watch = {}) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      agent.SetDestination(target);
      engine.RunFrames(1);
      const Vec3 at = agent.transform().position();
      if (watch) watch(at);
      if (Flat(at, target) < reach) return true;
    }
    return false;
  }

  NavWorld* nav = nullptr;
};

TEST_F(NavTest, AgentFindsItsWayThroughASmallMaze) {
  Floor({20, 20});
  Box("WallA", {-2, 1, -2}, {16, 2, 0.4f});  // open at x > 6
  Box("WallB", {2, 1, 2}, {16, 2, 0.4f});    // open at x < -6
  ASSERT_TRUE(nav->Rebuild());
  EXPECT_GT(nav->polygonCount(), 0);

  const Vec3 target{-6, 0, 6};
  EXPECT_GE(nav->FindPath({-6, 0, -6}, target).size(), 4u);  // it has to turn

  NavAgent& agent = Agent("Runner", {-6, 0, -6});
  ASSERT_TRUE(agent.isOnNavMesh());
  float minX = 0, maxX = 0;
  const bool reached = Chase(agent, target, 30, 0.5f, [&](Vec3 at) {
    minX = std::min(minX, at.x);
    maxX = std::max(maxX, at.x);
  });
  EXPECT_TRUE(reached);
  EXPECT_GT(maxX, 6.0f);   // through the first gap
  EXPECT_LT(minX, -6.0f);  // and the second
  EXPECT_NEAR(agent.transform().position().y, 0, 0.3f);
}

TEST_F(NavTest, AgentWalksAroundAnObstacleAndFacesItsWay) {
  Floor({20, 20});
  Box("Crate", {0, 1, 0}, {4, 2, 1});
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& agent = Agent("Walker", {0, 0, -4});
  bool insideCrate = false;
  bool facedAlongMotion = true;
  Vec3 last = agent.transform().position();
  EXPECT_TRUE(Chase(agent, {0, 0, 4}, 15, 0.5f, [&](Vec3 at) {
    insideCrate |= std::abs(at.x) < 2 && std::abs(at.z) < 0.5f;
    const Vec3 step(at.x - last.x, 0, at.z - last.z);
    if (glm::length(step) > 0.04f)  // at full speed the object faces where it goes
      facedAlongMotion &= glm::dot(agent.transform().forward(), glm::normalize(step)) > 0.5f;
    last = at;
  }));
  EXPECT_FALSE(insideCrate);
  EXPECT_TRUE(facedAlongMotion);
  // Its collider came along.
  auto hit = world->Raycast({0, 1, 10}, {0, 0, -1}, 20, physics::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.Get(), &agent.object());
}

TEST_F(NavTest, ReactivatedAgentStartsWhereItWasPlaced) {
  Floor({30, 30});
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& agent = Agent("Pooled", {-8, 0, 0});
  const Vec3 target{8, 0, 0};
  Chase(agent, target, 1);
  engine::SceneObject& o = agent.object();
  o.SetActive(false);
  EXPECT_EQ(nav->agentCount(), 0);
  EXPECT_FALSE(world->Raycast({-20, 1, 0}, {1, 0, 0}, 40, physics::kAllLayers));  // hidden: not hit

  const Vec3 spawn{0, 0, 10};
  o.transform().SetPosition(spawn);
  o.SetActive(true);
  EXPECT_EQ(nav->agentCount(), 1);
  engine.RunFrames(1);
  EXPECT_LT(Flat(o.transform().position(), spawn), 0.2f);
  EXPECT_TRUE(Chase(agent, target, 10));

  // Placing an active agent elsewhere moves it there too.
  o.transform().SetPosition({-10, 0, -10});
  engine.RunFrames(1);
  EXPECT_LT(Flat(o.transform().position(), {-10, 0, -10}), 0.2f);
}

TEST_F(NavTest, UnreachableDestinationLeadsToTheNearestReachablePoint) {
  Floor({20, 20});
  Box("Tower", {5, 1.5f, 0}, {3, 3, 3});  // its top is an island of the mesh
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& agent = Agent("Climber", {-5, 0, 0});
  EXPECT_TRUE(agent.SetDestination({5, 3, 0}));
  engine.RunSeconds(8);
  const Vec3 at = agent.transform().position();
  EXPECT_GT(at.x, 2.5f);
  EXPECT_LT(at.x, 3.6f);
  EXPECT_LT(std::abs(at.z), 1.5f);
  EXPECT_NEAR(at.y, 0, 0.3f);
}

TEST_F(NavTest, AgentsSteerAroundEachOther) {
  Floor({20, 20});
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& a = Agent("A", {-5, 0, 0});
  NavAgent& b = Agent("B", {5, 0, 0});
  float closest = 100;
  for (int frame = 0; frame < 300; ++frame) {
    a.SetDestination({5, 0, 0});
    b.SetDestination({-5, 0, 0});
    engine.RunFrames(1);
    closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
  }
  EXPECT_GT(closest, 0.7f);  // radii 0.5 + 0.5
  EXPECT_LT(Flat(a.transform().position(), {5, 0, 0}), 0.6f);
  EXPECT_LT(Flat(b.transform().position(), {-5, 0, 0}), 0.6f);
}

// Enemies brought to one spawn point must not stay inside each other for good.
TEST_F(NavTest, AgentsPlacedOnOnePointPartWays) {
  Floor({20, 20});
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& a = Agent("A", {0, 0, 0});
  NavAgent& b = Agent("B", {0, 0, 0});
  NavAgent& c = Agent("C", {0, 0, 0});
  engine.RunFrames(120);
  EXPECT_GT(Flat(a.transform().position(), b.transform().position()), 0.7f);
  EXPECT_GT(Flat(b.transform().position(), c.transform().position()), 0.7f);
  EXPECT_GT(Flat(a.transform().position(), c.transform().position()), 0.7f);
}

// A pack of chasers closing on one target ends round it shoulder to shoulder (radii 0.4 +
// 0.4): in the open none stands inside another, in a corner of two walls the pack presses
// together but still none stands on another.
TEST_F(NavTest, APackRoundItsTargetStandsApart) {
  Floor({24, 24});
  Box("North", {0, 1, 6}, {24, 2, 0.4f});
  Box("East", {6, 1, 0}, {0.4f, 2, 24});
  ASSERT_TRUE(nav->Rebuild());
  struct Case {
    const char* where;
    Vec3 target;
    float closest;      // at least, between any two
    float meanNearest;  // at least, from each to its nearest
  };
  for (const Case& c :
       {Case{"open", {-3, 0, -3}, 0.6f, 0.75f}, Case{"corner", {5.2f, 0, 5.2f}, 0.3f, 0.6f}}) {
    std::vector<NavAgent*> pack;
    for (int i = 0; i < 48; ++i) {
      NavAgent& a = Agent(std::string(c.where) + std::to_string(i),
                          {-9 + static_cast<float>(i % 8), 0, -9 + static_cast<float>(i / 8)});
      a.radius = 0.4f;
      a.stoppingDistance = 0.75f;
      pack.push_back(&a);
    }
    for (int frame = 0; frame < 600; ++frame) {
      for (NavAgent* a : pack) a->SetDestination(c.target);
      engine.RunFrames(1);
    }
    float closest = 100, nearestSum = 0, farthest = 0;
    for (NavAgent* a : pack) {
      float nearest = 100;
      for (NavAgent* b : pack)
        if (a != b)
          nearest = std::min(nearest, Flat(a->transform().position(), b->transform().position()));
      closest = std::min(closest, nearest);
      nearestSum += nearest;
      farthest = std::max(farthest, Flat(a->transform().position(), c.target));
    }
    EXPECT_GT(closest, c.closest) << c.where;
    EXPECT_GT(nearestSum / static_cast<float>(pack.size()), c.meanNearest) << c.where;
    EXPECT_LT(farthest, 8.0f) << c.where << ": the pack closed in";
    for (NavAgent* a : pack) a->object().SetActive(false);
  }
}

TEST_F(NavTest, SmallMovesOfTheDestinationKeepThePath) {
  Floor({20, 20});
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& agent = Agent("Chaser", {0, 0, 0});
  ASSERT_TRUE(agent.SetDestination({5, 0, 5}));
  EXPECT_TRUE(agent.SetDestination({5.2f, 0, 5}));
  EXPECT_EQ(agent.destination(), Vec3(5, 0, 5));
  EXPECT_TRUE(agent.SetDestination({6, 0, 5}));
  EXPECT_EQ(agent.destination(), Vec3(6, 0, 5));
  EXPECT_FALSE(agent.SetDestination({500, 0, 500}));  // nowhere near the mesh
}

// A chaser with a stopping distance ends at arm's length on the side it came from, and
// standing there it turns to face the target when the target steps round it.
TEST_F(NavTest, StoppingDistanceEndsShortOfTheTargetFacingIt) {
  Floor({30, 30});
  Box("Wall", {0, 1, 3}, {6, 2, 0.4f});  // between the start and the target
  ASSERT_TRUE(nav->Rebuild());
  NavAgent& agent = Agent("Chaser", {0, 0, 8});
  agent.stoppingDistance = 0.85f;
  const Vec3 target{0, 0, -2};
  Chase(agent, target, 12, 0.0f);
  const Vec3 at = agent.transform().position();
  EXPECT_NEAR(Flat(at, target), 0.85f, 0.1f);
  const Vec3 toTarget = glm::normalize(Vec3(target.x - at.x, 0, target.z - at.z));
  EXPECT_GT(glm::dot(agent.transform().forward(), toTarget), 0.98f);

  // The target moves sideways by less than the repath distance: no new path, but the
  // agent turns to it where it stands.
  const Vec3 stepped = target + Vec3(0.4f, 0, 0);
  Chase(agent, stepped, 1, 0.0f);
  const Vec3 now = agent.transform().position();
  EXPECT_GT(glm::dot(agent.transform().forward(),
                     glm::normalize(Vec3(stepped.x - now.x, 0, stepped.z - now.z))),
            0.98f);
}

TEST_F(NavTest, SceneActivationBuildsTheMeshAndKeptObjectsKeepTheirColliders) {
  testing_support::CodeSceneSource scenes;  // scenes built in code, to follow scene loads
  scenes.Add("Empty", [](engine::Engine&, engine::Scene&) {});
  scenes.Add("Level", [](engine::Engine& e, engine::Scene& scene) {
    engine::SceneObject& level = e.CreateObjectIn(scene, "Level");
    level.AddComponent<physics::StaticFloor>()->size = {20, 20};
    level.AddComponent<NavMeshSettings>()->agentRadius = 0.4f;
    engine::SceneObject& enemy = e.CreateObjectIn(scene, "Enemy");
    enemy.transform().SetPosition({3, 0, 3});
    enemy.AddComponent<NavAgent>();
  });
  engine.SetSceneSource(&scenes);

  engine::SceneObject& player = Hidden("Player", {0, 1, 0});
  player.AddComponent<physics::CharacterCapsule>();
  player.SetActive(true);
  player.KeepAlive();

  engine.LoadSceneNow("Level");
  EXPECT_TRUE(nav->hasNavMesh());
  EXPECT_FLOAT_EQ(nav->settings().agentRadius, 0.4f);
  EXPECT_EQ(nav->agentCount(), 1);
  EXPECT_EQ(world->colliderCount(), 2);

  engine.LoadSceneNow("Empty");
  EXPECT_FALSE(nav->hasNavMesh());
  EXPECT_EQ(nav->agentCount(), 0);
  EXPECT_EQ(world->colliderCount(), 1);
  auto hit = world->Raycast({0, 1, -5}, {0, 0, 1}, 10, physics::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.Get(), &player);
}

}  // namespace
}  // namespace nav

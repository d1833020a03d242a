// Ray casts, overlaps, contacts and triggers of the physics world.

#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "tests/physics/physics_fixture.h"

namespace physics::testing {
namespace {

using engine::Vec3;

// A miss and a hit whose object no longer resolves both give an empty string, so a comparison with
// an expected name fails cleanly instead of dereferencing null.
std::string NameOf(const std::optional<RaycastHit>& hit) {
  engine::SceneObject* o = hit ? hit->object.Get() : nullptr;
  return o ? o->name() : "";
}

TEST_F(PhysicsTest, RayMaskSkipsMaskedLayersAndInactiveObjects) {
  Box("Target", {0, 0, 10}, {2, 2, 1});
  // The shield is 0.2 thick around z 5, so its near face is at 5 - 0.1 = 4.9. The target is 1 deep
  // around z 10, so its near face is at 9.5. Both lie on the ray, and the distances below tell
  // which one was hit.
  engine::SceneObject& shield = Box("Shield", {0, 0, 5}, {2, 2, 0.2f}, 11);

  auto all = world->Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
  ASSERT_TRUE(all);
  EXPECT_EQ(NameOf(all), "Shield");
  EXPECT_NEAR(all->distance, 4.9f, 1e-3f);
  EXPECT_NEAR(all->point.z, 4.9f, 1e-3f);
  EXPECT_NEAR(all->normal.z, -1.0f, 1e-4f);

  // Leaving out layer 11 must let the ray go on through the shield, not end in a miss.
  auto masked = world->Raycast({0, 0, 0}, {0, 0, 1}, 100, AllLayersExcept(11));
  ASSERT_TRUE(masked);
  EXPECT_EQ(NameOf(masked), "Target");
  EXPECT_NEAR(masked->distance, 9.5f, 1e-3f);

  // Nothing sits on layer 5: the target keeps the default layer 0 and the shield is on 11.
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(5)));

  shield.SetActive(false);
  // The mask takes in every layer again, so only the shield being inactive can explain a hit on
  // the target.
  auto hidden = world->Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(NameOf(hidden), "Target");
}

TEST_F(PhysicsTest, RayReachesExactlyItsMaximumDistance) {
  struct Case {
    float wallDistance;
    bool hit;
  };
  for (Case c : {Case{249, true}, Case{251, false}}) {
    // The box is 1 deep and its centre is pushed back by 0.5, which puts the near face at
    // wallDistance itself: 249 is within the 250 reach, 251 just past it.
    engine::SceneObject& wall = Box("Wall", {0, 1, c.wallDistance + 0.5f}, {10, 10, 1});
    auto hit = world->Raycast({0, 1, 0}, {0, 0, 1}, 250, AllLayersExcept(11));
    EXPECT_EQ(hit.has_value(), c.hit) << c.wallDistance;
    if (hit) {
      EXPECT_NEAR(hit->distance, c.wallDistance, 1e-2f);
    }
    // The wall has to be gone before the next case, as the one at 249 would otherwise give the 251
    // case a hit.
    wall.Destroy();
    engine.RunFrames(1);
  }
}

TEST_F(PhysicsTest, RayLeavesTheColliderItStartsIn) {
  engine::SceneObject& player = Hidden("Player", {0, 1, 0});
  player.AddComponent<CharacterCapsule>();
  player.SetActive(true);
  Box("Wall", {0, 1, 5}, {4, 4, 1});
  // The ray starts on the player's own axis, half a unit above its origin, and no object is passed
  // to be ignored. The wall is found because a collider around the starting point does not count
  // as a hit.
  auto hit = world->Raycast({0, 1.5f, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(NameOf(hit), "Wall");
}

TEST_F(PhysicsTest, TriggersAreSkippedUnlessAsked) {
  engine::SceneObject& zone = Hidden("Zone", {0, 0, 3});
  auto* box = zone.AddComponent<BoxCollider>();
  box->isTrigger = true;
  zone.SetActive(true);
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 10));
  // The same ray as above, now asking for triggers. Its hit shows that the miss before it came
  // from the trigger flag and not from a badly placed zone; the two sphere checks below pair up
  // the same way.
  EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, TriggerQuery::Collide));
  EXPECT_FALSE(world->CheckSphere({0, 0, 3}, 0.2f));
  EXPECT_TRUE(world->CheckSphere({0, 0, 3}, 0.2f, kAllLayers, nullptr, TriggerQuery::Collide));
}

TEST_F(PhysicsTest, ScreenRayFromCameraHitsWhatIsInTheMiddle) {
  engine.SetScreenSize(1081, 2340);
  engine::SceneObject& eye = engine.CreateObject("Eye");
  // The eye is level with the enemy's centre and unrotated, so the ray through the middle of the
  // screen runs straight along +z into it.
  eye.transform().SetPosition({0, 1.6f, 0});
  auto* camera = eye.AddComponent<engine::Camera>();
  Box("Enemy", {0, 1.6f, 20}, {1, 2, 1});
  auto hit = world->RaycastFromScreen(*camera, {1081 / 2.0f, 2340 / 2.0f}, 250);
  ASSERT_TRUE(hit);
  EXPECT_EQ(NameOf(hit), "Enemy");
  // Seen from the eye, the enemy covers only about 1.5 degrees to each side and 3 up and down (0.5
  // and 1 over 19.5), so a corner ray has to miss. A ray that ignored the screen point would hit
  // here too.
  EXPECT_FALSE(world->RaycastFromScreen(*camera, {0, 0}, 250));
}

TEST_F(PhysicsTest, SphereOverlapHonoursMaskAndIgnoredObject) {
  // The slab is 0.2 thick, so its underside is at 2.1. A sphere of 0.4 at 1.8 tops out at 2.2 and
  // overlaps it by 0.1; at 1.6 it tops out at 2.0 and falls 0.1 short.
  Box("Ceiling", {0, 2.2f, 0}, {4, 0.2f, 4}, 8);
  EXPECT_TRUE(world->CheckSphere({0, 1.8f, 0}, 0.4f, LayerBit(8)));   // reaches 2.2 - 0.1
  EXPECT_FALSE(world->CheckSphere({0, 1.6f, 0}, 0.4f, LayerBit(8)));  // stops at 2.0
  EXPECT_FALSE(world->CheckSphere({0, 1.8f, 0}, 0.4f, LayerBit(9)));
  engine::SceneObject& self = Hidden("Self", {0, 1.8f, 0});
  self.AddComponent<SphereCollider>();
  self.SetActive(true);
  // The sphere on Self is centred on the query point, so it would be in the list if it were not
  // the ignored object. The exact size of 1 checks that.
  auto hits = world->OverlapSphere({0, 1.8f, 0}, 0.4f, kAllLayers, &self);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->object().name(), "Ceiling");
}

// Records the physics hooks it receives, with the step they came in.
class ContactRecorder final : public engine::Component {
 public:
  // One entry per hook, as "begin Player @12": the hook, the other object's name ("?" when there
  // is none) and the step count at the time.
  std::vector<std::string> events;
  // Has to be set before the first hook arrives, because Add reads the step count through it
  // without a null check.
  PhysicsWorld* world = nullptr;
  // Filled together with events, so the same index in both belongs to the same hook.
  std::vector<engine::Vec3> normals;

 protected:
  void OnContactBegin(const engine::Contact& c) override { Add("begin", c); }
  void OnContactStay(const engine::Contact& c) override { Add("stay", c); }
  void OnContactEnd(const engine::Contact& c) override { Add("end", c); }
  void OnTriggerEnter(const engine::Contact& c) override { Add("enter", c); }

 private:
  void Add(const char* what, const engine::Contact& c) {
    events.push_back(std::string(what) + " " + (c.other ? c.other->name() : "?") + " @" +
                     std::to_string(world->stepCount()));
    normals.push_back(c.normal);
  }
};

// Puts a recorder on a hidden object set up by the caller, then shows the object.
ContactRecorder* Record(engine::SceneObject& object, PhysicsWorld* world) {
  auto* recorder = object.AddComponent<ContactRecorder>();
  // Assigned before the object is shown, so no event can come in while it is null. For an object
  // that is already showing, as in the late listener test, it is still set before the next frame
  // runs.
  recorder->world = world;
  object.SetActive(true);
  return recorder;
}

// For example, "begin A @5", "stay A @6", "stay A @7", "end A @8" becomes "begin A @5", "stay A
// x2", "end A @8". The stays lose their step numbers, so a test that cares about their timing has
// to check it through the entries around them.
std::vector<std::string> Collapse(const std::vector<std::string>& events) {
  // "stay X @n" runs become one "stay X xN" entry so the sequence reads at a glance.
  std::vector<std::string> out;
  int stays = 0;
  std::string stayName;
  // Does nothing when no run is open, so it can be called ahead of any other entry.
  auto flush = [&] {
    if (stays) out.push_back(stayName + " x" + std::to_string(stays));
    stays = 0;
  };
  for (const std::string& e : events) {
    if (e.rfind("stay", 0) == 0) {
      std::string name = e.substr(0, e.find(" @"));
      // A stay with another partner ends the run as well. The flush has to come before stayName is
      // overwritten, since it writes the old name.
      if (stays && name != stayName) flush();
      stayName = name;
      ++stays;
    } else {
      flush();
      out.push_back(e);
    }
  }
  // Writes out a run that lasts to the end of the list, when the objects were still touching as
  // recording stopped.
  flush();
  return out;
}

TEST_F(PhysicsTest, ContactBeginsStaysEveryStepAndEnds) {
  engine::SceneObject& enemy = Hidden("Enemy", {0, 1, 5});
  enemy.AddComponent<SphereCollider>()->radius = 0.5f;
  auto* enemyLog = Record(enemy, world);
  engine::SceneObject& player = Hidden("Player", {0, 1, 0});
  player.AddComponent<CapsuleCollider>();
  auto* playerLog = Record(player, world);

  engine.RunFrames(3);  // apart: nothing
  EXPECT_TRUE(enemyLog->events.empty());

  // 60 frames of 1/60 s hold 50 physics steps of 0.02 s.
  enemy.transform().SetPosition({0, 1, 1.0f});
  // The move happens between frames, so the next step to run is the first that can see the
  // overlap.
  const uint64_t first = world->stepCount() + 1;
  engine.RunFrames(60);
  enemy.transform().SetPosition({0, 1, 5});
  // Two frames are 1/30 s, more than one step of 0.02 s, so at least one step sees the objects
  // apart and can report the end.
  engine.RunFrames(2);

  // Of the 50 touching steps the first gives the begin and the other 49 give stays. They are
  // numbered first to first + 49, so the end falls on first + 50.
  const std::vector<std::string> expected = {"begin Player @" + std::to_string(first),
                                             "stay Player x49",
                                             "end Player @" + std::to_string(first + 50)};
  EXPECT_EQ(Collapse(enemyLog->events), expected);
  EXPECT_EQ(playerLog->events.size(), enemyLog->events.size());
  EXPECT_EQ(playerLog->events.front(), "begin Enemy @" + std::to_string(first));
  // Each side is told the normal pointing at itself.
  EXPECT_GT(enemyLog->normals.front().z, 0.9f);
  EXPECT_LT(playerLog->normals.front().z, -0.9f);
}

TEST_F(PhysicsTest, HiddenColliderStopsReportingAndItsPartnerSeesTheEnd) {
  engine::SceneObject& enemy = Hidden("Enemy", {0, 1, 1});
  enemy.AddComponent<SphereCollider>();
  auto* enemyLog = Record(enemy, world);
  engine::SceneObject& player = Hidden("Player", {0, 1, 0});
  player.AddComponent<CapsuleCollider>();
  auto* playerLog = Record(player, world);

  engine.RunFrames(6);
  ASSERT_FALSE(enemyLog->events.empty());
  enemy.SetActive(false);
  // Counted after hiding, so an event sent by the hiding itself would not matter; what is checked
  // is that the hidden side hears nothing in later steps.
  const size_t enemyCount = enemyLog->events.size();
  engine.RunFrames(6);
  EXPECT_EQ(enemyLog->events.size(), enemyCount);
  EXPECT_EQ(playerLog->events.back().rfind("end Enemy", 0), 0u) << playerLog->events.back();
  EXPECT_FALSE(world->Raycast({0, 1, 3}, {0, 0, -1}, 1.5f));
}

TEST_F(PhysicsTest, TriggerEnterOncePerEntryForBothSides) {
  engine::SceneObject& pickup = Hidden("Weapon2", {0, 1, 3});
  pickup.SetTag("Weapon");
  pickup.AddComponent<BoxCollider>()->isTrigger = true;
  auto* pickupLog = Record(pickup, world);
  engine::SceneObject& player = Hidden("Player", {0, 1, 0});
  auto* capsule = player.AddComponent<CharacterCapsule>();
  auto* playerLog = Record(player, world);

  // The walk is cut into small moves with a frame after each, so that physics steps run while the
  // capsule is inside the zone. A single move of 6 units would leave no step in which the two
  // overlap.
  auto walk = [&](float dz, int frames) {
    for (int i = 0; i < frames; ++i) {
      capsule->Move({0, 0, dz});
      engine.RunFrames(1);
    }
  };
  walk(0.1f, 60);  // through the pick-up and past it (z 0 -> 6)
  walk(0, 5);
  walk(-0.1f, 60);  // back through it
  // One entry for each crossing, two in all: the many steps spent inside add nothing, nor does
  // standing outside between the walks. The exact size also rules out begin and stay events for a
  // trigger.
  ASSERT_EQ(playerLog->events.size(), 2u);
  EXPECT_EQ(playerLog->events[0].rfind("enter Weapon2", 0), 0u);
  EXPECT_EQ(playerLog->events[1].rfind("enter Weapon2", 0), 0u);
  ASSERT_EQ(pickupLog->events.size(), 2u);
  EXPECT_EQ(pickupLog->events[0].rfind("enter Player", 0), 0u);
}

TEST_F(PhysicsTest, StaticGeometryNeverTouchesStaticGeometry) {
  engine::SceneObject& a = Hidden("A", {0, 0, 0});
  a.AddComponent<StaticBox>();
  auto* log = Record(a, world);
  // B spans x 0 to 1, so A's centre lies on its face and the two overlap. The recorder on A would
  // log any contact between them.
  Box("B", {0.5f, 0, 0}, {1, 1, 1});
  engine.RunFrames(5);
  EXPECT_TRUE(log->events.empty());
}

// Layers that do not collide report nothing to each other, whatever overlaps; the others
// still do, and the matrix is symmetric.
TEST_F(PhysicsTest, LayerMatrixSilencesIgnoredPairsOnly) {
  constexpr int kEnemyLayer = 8, kPlayerLayer = 11;
  world->SetLayersCollide(kEnemyLayer, kEnemyLayer, false);
  EXPECT_FALSE(world->LayersCollide(kEnemyLayer, kEnemyLayer));
  EXPECT_TRUE(world->LayersCollide(kEnemyLayer, kPlayerLayer));
  // The three spheres stand in a row along z. EnemyA in the middle overlaps both neighbours, since
  // 0.6 is less than the two radii together (1.0), while EnemyB and Player are 1.2 apart. EnemyB's
  // only possible partner is therefore EnemyA, and its empty log comes from the matrix alone.
  auto sphereAt = [&](const char* name, engine::Vec3 at, int layer) {
    engine::SceneObject& o = Hidden(name, at);
    o.SetLayer(layer);
    o.AddComponent<SphereCollider>()->radius = 0.5f;
    return Record(o, world);
  };
  auto* a = sphereAt("EnemyA", {0, 1, 0}, kEnemyLayer);
  auto* b = sphereAt("EnemyB", {0, 1, 0.6f}, kEnemyLayer);
  auto* player = sphereAt("Player", {0, 1, -0.6f}, kPlayerLayer);
  engine.RunFrames(6);
  EXPECT_TRUE(b->events.empty());
  ASSERT_FALSE(a->events.empty());
  // EnemyA is still heard, but only about the player; an entry naming EnemyB would mean the
  // silenced pair leaked through.
  for (const std::string& e : a->events) EXPECT_NE(e.find("Player"), std::string::npos) << e;
  EXPECT_FALSE(player->events.empty());

  // Colliding again, the pair begins on the next step.
  world->SetLayersCollide(kEnemyLayer, kEnemyLayer, true);
  engine.RunFrames(3);
  ASSERT_FALSE(b->events.empty());
  // It is a begin although the spheres overlapped all along: a pair silenced by the matrix does
  // not count as touching. Compare the late listener test below, where the first event is a stay.
  EXPECT_EQ(b->events.front().rfind("begin EnemyA", 0), 0u);
}

// Records only the stays: the other hooks are the base ones.
class StayCounter final : public engine::Component {
 public:
  int stays = 0;

 protected:
  void OnContactStay(const engine::Contact&) override { ++stays; }
};

// Objects with nobody listening cost no contact test, yet a listener that arrives later,
// or one that only wants stays, still hears what it asks for.
TEST_F(PhysicsTest, ContactsReachListenersThatComeLaterOrWantOnlySome) {
  engine::SceneObject& a = Hidden("A", {0, 1, 0});
  a.AddComponent<SphereCollider>();
  a.SetActive(true);
  engine::SceneObject& b = Hidden("B", {0, 1, 0.8f});
  b.AddComponent<SphereCollider>();
  b.SetActive(true);
  engine.RunFrames(10);  // touching all along, nobody listening

  auto* stays = b.AddComponent<StayCounter>();
  engine.RunFrames(6);
  // Six frames are 0.1 s, or five steps, so a minimum of 4 leaves one step of slack.
  EXPECT_GE(stays->stays, 4);
  auto* log = Record(a, world);
  engine.RunFrames(3);
  ASSERT_FALSE(log->events.empty());
  // The pair was tracked before the recorder came, so a late listener joins in the middle of the
  // contact and is not sent a begin.
  EXPECT_EQ(log->events.front().rfind("stay B", 0), 0u) << "the pair was touching already";
}

}  // namespace
}  // namespace physics::testing

/*
 * Gives each weapons test its own running world. The constructor registers the types, installs the
 * content and then the systems, and only after that builds the floor, the player and the camera
 * rig. The members then point into that world, and the fixture deletes none of what they point to.
 * Tests call the helpers to add enemies, walls or further pools, and read a pool back through
 * InUse.
 */
#pragma once
// A headless engine with every game type and the shipped content, a floor, and a player
// (layer 11) whose camera carries the camera controller with the three shipped effect
// pools, for the tests of the weapons subsystem.

#include <gtest/gtest.h>

#include <string>

#include "app/modules.h"
#include "enemies/enemy_control.h"
#include "enemies/object_pool.h"
#include "game/game_data.h"
#include "platform/anim/input_property_table.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/static_geometry.h"
#include "weapons/fps_camera_controller.h"

namespace weapons_test {

inline engine::EngineOptions Headless(float dt = 1.0f / 60) {
  return engine::EngineOptions{true, dt, 11};
}

class WeaponsWorld : public ::testing::Test {
 protected:
  explicit WeaponsWorld(float dt = 1.0f / 60) : e(Headless(dt)) {
    app::RegisterTypes(e.types());
    library = &engine::ContentLibrary::Install(e, FPS_SOURCE_CONTENT);
    app::Options options;
    options.headless = true;
    options.host = "none";
    app::InstallSystems(e, options);
    data = library->GetAsset<game::FPSGameData>("FPSGameData");
    data->levelName = "Game";
    data->LevelDifficulty = 1;

    // Level geometry takes its shape when it joins the world: size it while hidden.
    engine::SceneObject& ground = e.CreateObject("Ground");
    ground.SetActive(false);
    ground.AddComponent<physics::StaticFloor>()->size = {80, 80};
    ground.SetActive(true);
    player = &e.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(11);
    properties = player->AddComponent<engine::InputPropertyTable>();
    properties->SetConfig(
        library->GetAsset<engine::InputPropertyConfig>("CharacterInputProperties"));
    cameraObject = &e.CreateObject("Main Camera");
    cameraObject->transform().SetParent(&player->transform(), false);
    cameraObject->transform().SetLocalPosition({0, 1.6f, 0});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 90;
    controller = cameraObject->AddComponent<weapons::FPSCameraController>();
    // Pool looks its template up through `library`, so these calls must stay below the line that
    // sets it.
    controller->BulletPool = Pool("ImpactMarkPool", "FxImpactMark", 30);
    controller->BulletHit = Pool("HitEffectPool", "FxHitEffect", 20);
    controller->ScourcePool = Pool("ShotSoundPool", "FxShotSound", 10);
  }

  // Sets the template list and the size on a new component and leaves ExampleObjs, the list that
  // InUse counts, untouched.
  enemies::InintManager* Pool(const char* name, const char* tmpl, int size) {
    auto* pool = e.CreateObject(name).AddComponent<enemies::InintManager>();
    pool->ExampleObj = {library->FindTemplate(tmpl)};
    pool->initExampleObjPoolsize = size;
    return pool;
  }
  // Counts the objects that are out of the pool. A reference may be empty, so Get is tested before
  // activeSelf; an inactive object counts as free. With 30 references, one empty and three active,
  // the result is 3.
  static int InUse(const enemies::InintManager* pool) {
    int n = 0;
    for (const auto& ref : pool->ExampleObjs)
      if (ref.Get() && ref->activeSelf()) ++n;
    return n;
  }
  // A still enemy of the shipped kind standing on the floor at `feet`.
  enemies::EnemyControl& Enemy(engine::Vec3 feet) {
    // The object's origin lies 0.95 above its feet, so a test names the floor point: feet at (0,
    // 0, 5) put the object at (0, 0.95, 5).
    engine::SceneObject& o = e.Instantiate(*library->FindTemplate("EnemyZombie"),
                                           feet + engine::Vec3(0, 0.95f, 0), engine::Identity());
    // With the agent off, navigation does not move the enemy and a test can aim at a fixed point.
    o.GetComponent<nav::NavAgent>()->SetEnabled(false);
    return *o.GetComponent<enemies::EnemyControl>();
  }
  engine::SceneObject& Wall(engine::Vec3 at, engine::Vec3 size, int layer = 0) {
    engine::SceneObject& o = e.CreateObject("Wall");
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    o.AddComponent<physics::BoxCollider>()->size = size;
    return o;
  }

  // Declared first, so that it is built before the pointers below are set and outlives them.
  engine::Engine e;
  engine::ContentLibrary* library = nullptr;
  game::FPSGameData* data = nullptr;
  engine::SceneObject* player = nullptr;
  engine::InputPropertyTable* properties = nullptr;
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  weapons::FPSCameraController* controller = nullptr;
};

}  // namespace weapons_test

#pragma once
// A headless engine with the physics world and helpers that place level geometry.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"

namespace physics::testing {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes(engine.types());
    world = &PhysicsWorld::Install(engine);
  }

  engine::SceneObject& Box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                           int layer = 0, engine::Vec3 eulerDegrees = engine::Vec3(0)) {
    engine::SceneObject& o = Hidden(name, position);
    o.SetLayer(layer);
    o.transform().SetEulerAngles(eulerDegrees);
    o.AddComponent<StaticBox>()->size = size;
    o.SetActive(true);
    return o;
  }

  engine::SceneObject& Floor(engine::Vec2 size = {40, 40}, float height = 0) {
    engine::SceneObject& o = Hidden("Floor", {0, height, 0});
    o.AddComponent<StaticFloor>()->size = size;
    o.SetActive(true);
    return o;
  }

  engine::SceneObject& Ramp(engine::Vec3 position, engine::Vec3 size, float yawDegrees = 0) {
    engine::SceneObject& o = Hidden("Ramp", position);
    o.transform().SetEulerAngles({0, yawDegrees, 0});
    o.AddComponent<StaticRamp>()->size = size;
    o.SetActive(true);
    return o;
  }

  // Level geometry is posed when it joins the world, so objects are set up hidden (as
  // content builds them) and shown when ready.
  engine::SceneObject& Hidden(const std::string& name, engine::Vec3 position) {
    engine::SceneObject& o = engine.CreateObject(name);
    o.SetActive(false);
    o.transform().SetPosition(position);
    return o;
  }

  engine::Engine engine{engine::EngineOptions{}};
  PhysicsWorld* world = nullptr;
};

}  // namespace physics::testing

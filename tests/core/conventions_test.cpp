// Coordinate and Euler conventions: +x right, +y up, +z forward; Euler degrees applied
// roll, then pitch, then yaw; positive pitch looks down, positive yaw turns right.

#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace {

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ConventionsTest, EulerAnglesTurnTheForwardAxisAsDocumented) {
  using engine::FromEuler;
  using engine::kForward;
  ExpectNear(FromEuler({0, 90, 0}) * kForward, {1, 0, 0});        // yaw right
  ExpectNear(FromEuler({90, 0, 0}) * kForward, {0, -1, 0});       // pitch down
  ExpectNear(FromEuler({0, 0, 90}) * engine::kRight, {0, 1, 0});  // roll lifts the right axis
  // Roll first, then pitch, then yaw: the right axis after (pitch 90, yaw 90, roll 90).
  const engine::Quat q = FromEuler({90, 90, 90});
  const engine::Quat manual = engine::AngleAxis(90, engine::kUp) *
                              engine::AngleAxis(90, engine::kRight) *
                              engine::AngleAxis(90, engine::kForward);
  ExpectNear(q * engine::kRight, manual * engine::kRight);
  ExpectNear(glm::cross(engine::kUp, kForward), engine::kRight);
}

TEST(ConventionsTest, EulerRoundTripsIntoZeroTo360) {
  for (engine::Vec3 e :
       {engine::Vec3(10, 20, 30), engine::Vec3(-30, 200, 5), engine::Vec3(80, -45, 170)}) {
    const engine::Vec3 back = engine::ToEuler(engine::FromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0);
      EXPECT_LT(back[i], 360);
    }
    const engine::Quat a = engine::FromEuler(e), b = engine::FromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5);
  }
}

TEST(ConventionsTest, TransformsComposeThroughParents) {
  engine::Engine e;
  engine::SceneObject& parent = e.CreateObject("P");
  engine::SceneObject& child = e.CreateObject("C");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({0, 0, 2});  // 2 ahead of the parent
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  // Re-parenting keeps the world pose unless asked not to.
  child.transform().SetParent(nullptr);
  ExpectNear(child.transform().position(), {12, 0, 0});
  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().localPosition(), {0, 0, 2});
  ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});
}

TEST(ConventionsTest, CameraRayThroughTheScreenCentreLooksForward) {
  engine::Engine e;
  e.SetScreenSize(1280, 720);
  engine::SceneObject& o = e.CreateObject("Cam");
  o.transform().SetPosition({0, 1, 0});
  o.transform().SetEulerAngles({0, 90, 0});
  auto* cam = o.AddComponent<engine::Camera>();
  const engine::Ray centre = cam->ScreenPointToRay({640, 360});
  ExpectNear(centre.direction, {1, 0, 0});
  // The top edge is above the centre, the right edge to the right (here: towards -z).
  EXPECT_GT(cam->ScreenPointToRay({640, 720}).direction.y, 0.3f);
  EXPECT_LT(cam->ScreenPointToRay({1280, 360}).direction.z, -0.3f);
  const engine::Vec3 s = cam->WorldToScreenPoint({5, 1, 0});
  EXPECT_NEAR(s.x, 640, 0.5f);
  EXPECT_NEAR(s.y, 360, 0.5f);
  EXPECT_NEAR(s.z, 5, 1e-4f);
}

}  // namespace

// Layout rectangles: anchors, pivot, anchored position and size delta up to the canvas;
// the canvas scaler; edge insets; conversions between screen points and local space,
// also through the camera of a camera canvas.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/screen_conversion.h"
#include "ui/ui_fixture.h"

namespace {

using engine::Vec2;

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class LayoutTest : public testing_support::UiFixture {
 protected:
  // A 1280 x 720 screen with one canvas holding a 200 x 100 box in its middle.
  void SetUp() override {
    Load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
              "children": [{"name": "Box", "components": [{"type": "LayoutRect", "sizeDelta": [200, 100]}],
                            "children": [{"name": "Child", "components": [{"type": "LayoutRect"}]}]}]}])");
    box = Get<ui::LayoutRect>("Canvas/Box");
    child = Get<ui::LayoutRect>("Canvas/Box/Child");
  }
  ui::LayoutRect* box = nullptr;
  ui::LayoutRect* child = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 min, max;  // expected on the screen
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {540, 310},
       {740, 410}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {10, 10},
       {1270, 710}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {5, 5}, {55, 55}},
      {"top-right corner, pivot inside",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 40},
       {1170, 670},
       {1270, 710}},
      {"a stretched strip along the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 30},
       {0, 690},
       {1280, 720}},
      {"pivot off-centre moves the offset's origin",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {10, 0},
       {100, 100},
       {650, 260},
       {750, 360}},
  };
  for (const Case& c : cases) {
    box->anchorMin = c.anchorMin;
    box->anchorMax = c.anchorMax;
    box->pivot = c.pivot;
    box->anchoredPosition = c.anchoredPosition;
    box->sizeDelta = c.sizeDelta;
    const ui::Rect r = box->screenRect();
    ExpectNear(r.min, c.min, c.what);
    ExpectNear(r.max, c.max, c.what);
  }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
  // On the box's right edge, vertically centred, 10 units out.
  child->anchorMin = child->anchorMax = {1, 0.5f};
  child->pivot = {0, 0.5f};
  child->anchoredPosition = {10, 0};
  child->sizeDelta = {20, 20};
  ExpectNear(child->screenRect().min, {750, 350}, "beside the box");
  ExpectNear(child->screenRect().max, {770, 370}, "beside the box");

  // Scaling the box about its pivot (the screen centre) scales the child's offsets too.
  Object("Canvas/Box").transform().SetLocalScale({2, 2, 1});
  ExpectNear(box->screenRect().min, {440, 260}, "scaled box");
  ExpectNear(child->screenRect().min, {860, 340}, "scaled child");
  ExpectNear(child->screenScale(), {2, 2}, "scale");
}

TEST_F(LayoutTest, TheScalerFollowsTheScreenFromItsReferenceResolution) {
  auto* scaler = Get<ui::CanvasScaler>("Canvas");
  scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  struct Case {
    int w, h;
    float match, factor;
  };
  const Case cases[] = {{1280, 720, 0, 1},     {2560, 1440, 0, 2},
                        {2560, 1440, 1, 2},    {2560, 720, 0, 2},
                        {2560, 720, 1, 1},     {2560, 720, 0.5f, std::sqrt(2.0f)},
                        {640, 360, 0.3f, 0.5f}};
  for (const Case& c : cases) {
    e.SetScreenSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(Get<ui::Canvas>("Canvas")->scaleFactor(), c.factor, 1e-4f)
        << c.w << "x" << c.h << " " << c.match;
  }
  // Canvas units grow into pixels: the centred 200 x 100 box at factor 2 on 2560 x 1440.
  e.SetScreenSize(2560, 1440);
  ExpectNear(box->screenRect().min, {1080, 620}, "box at factor 2");
  ExpectNear(box->screenRect().max, {1480, 820}, "box at factor 2");
  // A stretched element still spans the whole screen, in fewer canvas units.
  box->anchorMin = {0, 0};
  box->anchorMax = {1, 1};
  box->sizeDelta = {0, 0};
  ExpectNear(box->size(), {1280, 720}, "canvas units");
  ExpectNear(box->screenRect().max, {2560, 1440}, "pixels");

  scaler->uiScaleMode = ui::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(Get<ui::Canvas>("Canvas")->scaleFactor(), 1.5f);
}

TEST_F(LayoutTest, EdgeInsetsAndSizesKeepTheirMeaning) {
  box->sizeDelta = {800, 600};  // a panel from (240, 60) to (1040, 660)
  // A button against the panel's bottom edge, 63 up, 75 high, 225 wide.
  child->SetInsetAndSizeFromParentEdge(ui::Edge::Bottom, 63, 75);
  child->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 225);
  ExpectNear(child->screenRect().min, {527.5f, 123}, "bottom button");
  ExpectNear(child->screenRect().max, {752.5f, 198}, "bottom button");
  // A label pinned to the left and top edges, 5 in, of size 0.
  child->SetInsetAndSizeFromParentEdge(ui::Edge::Left, 5, 0);
  child->SetInsetAndSizeFromParentEdge(ui::Edge::Top, 5, 0);
  ExpectNear(child->screenRect().min, {245, 655}, "top-left label");
  ExpectNear(child->size(), {0, 0}, "top-left label");
  // With stretched anchors the size asked for is the size got.
  child->anchorMin = {0.25f, 0};
  child->anchorMax = {0.75f, 1};
  child->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 300);
  child->SetSizeWithCurrentAnchors(ui::Axis::Vertical, 40);
  ExpectNear(child->size(), {300, 40}, "stretched");
}

TEST_F(LayoutTest, ScreenPointsConvertToLocalPointsAndBack) {
  child->anchorMin = {0, 0};
  child->anchorMax = {0, 0};
  child->pivot = {0.25f, 0.5f};
  child->anchoredPosition = {40, 30};
  child->sizeDelta = {80, 20};
  Object("Canvas/Box").transform().SetLocalScale({2, 2, 1});
  // The box spans (440, 260)..(840, 460) at scale 2: the child's pivot is 80, 60 px in.
  ExpectNear(child->pivotScreenPoint(), {520, 320}, "pivot");
  const auto atPivot = ui::ScreenPointToLocalPoint(*child, {520, 320}, nullptr);
  ASSERT_TRUE(atPivot);
  ExpectNear(*atPivot, {0, 0}, "at the pivot");
  const auto off = ui::ScreenPointToLocalPoint(*child, {550, 330}, nullptr);
  ASSERT_TRUE(off);
  ExpectNear(*off, {15, 5}, "off the pivot");
  ExpectNear(child->LocalToScreen(*off), {550, 330}, "back to the screen");
  EXPECT_TRUE(ui::RectangleContainsScreenPoint(*child, {550, 330}, nullptr));
  EXPECT_FALSE(ui::RectangleContainsScreenPoint(*child, {650, 330},
                                                nullptr));  // 65 units: past the right edge

  // Setting the local position is the same as setting the anchored position it implies.
  const Vec2 local = child->localPosition();
  child->SetLocalPosition(local + Vec2(7, -3));
  ExpectNear(child->anchoredPosition, {47, 27}, "anchored position");
  ExpectNear(child->localPosition(), local + Vec2(7, -3), "local position");
}

TEST_F(LayoutTest, ACameraCanvasConvertsThroughItsCamera) {
  engine::SceneObject& camObject = e.CreateObject("Cam");
  camObject.transform().SetPosition({1, 2, 3});
  camObject.transform().SetEulerAngles({10, 30, 0});
  auto* cam = camObject.AddComponent<engine::Camera>();
  auto* canvas = Get<ui::Canvas>("Canvas");
  canvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10;
  ASSERT_EQ(canvas->eventCamera(), cam);

  child->anchoredPosition = {30, -20};
  child->sizeDelta = {40, 40};
  // The element lies on the plane in front of the camera, where the camera sees it at
  // the same pixels as an overlay would draw it.
  const engine::Vec3 world = child->worldPosition();
  EXPECT_NEAR(glm::dot(world - camObject.transform().position(), camObject.transform().forward()),
              10, 1e-3f);
  ExpectNear(ui::WorldToScreenPoint(cam, world), child->pivotScreenPoint(), "projected pivot");
  const auto local =
      ui::ScreenPointToLocalPoint(*child, child->pivotScreenPoint() + Vec2(10, 5), cam);
  ASSERT_TRUE(local);
  ExpectNear(*local, {10, 5}, "through the camera");

  // A camera looking away never meets the plane.
  engine::SceneObject& away = e.CreateObject("Away");
  away.transform().SetPosition({1, 2, 3});
  away.transform().SetEulerAngles({-10, 210, 0});
  auto* awayCam = away.AddComponent<engine::Camera>();
  EXPECT_FALSE(ui::ScreenPointToLocalPoint(*child, {640, 360}, awayCam));
}

}  // namespace

// One stick and one finger: how a drag becomes the control's value, where the knob and
// the base go, the reset on lift and on OnFireBtnUp.

#include <gtest/gtest.h>

#include "controls/controls_fixture.h"

namespace {

using controls::StickType;
using engine::Vec2;
using input::TouchPhase;

// Plays single fingers on the on-screen sticks and compares the control's value, the knob's offset
// and the base's position. Touches are in pixels and layout positions in canvas units, two pixels
// to the unit, so the 50-unit range is a 100-pixel drag. Finger runs a frame after each touch
// step, so its effect can be read at once; SetActive and OnFireBtnUp are checked with no frame in
// between.
constexpr Vec2 kBaseCentre{160, 160};  // pixels: the move stick's base, 80 units in

class StickTest : public testing_support::ControlsFixture {};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(StickTest, ADragSendsTheDeflectionAndPlacesKnobAndBase) {
  LoadSticks();
  struct Case {
    const char* label;
    StickType type;
    // A share of full deflection: a 10-pixel drag is 0.1 and falls inside a zone of 0.2. Beyond
    // the zone the value is passed on as it is, 0.5 staying 0.5 and not (0.5 - 0.2) / 0.8 = 0.375.
    float deadZone;
    Vec2 drag;  // pixels from the base's centre; 100 pixels is full deflection
    // The value is at most one unit long; knob and baseAfter are in canvas units, the knob's
    // counted from the base's centre. For the diagonal, (-120, 160) pixels are (-60, 80) units,
    // 100 long and so twice the range. The value is the direction (-0.6, 0.8), the knob stops at
    // (-30, 40), and the dynamic base takes up the remaining (-30, 40), going from (80, 80) to
    // (50, 120).
    Vec2 value, knob, baseAfter;
  } cases[] = {
      {"fixed, twice the range: unit value, knob on the rim",
       StickType::Fixed,
       0,
       {200, 0},
       {1, 0},
       {50, 0},
       {80, 80}},
      {"dynamic, twice the range: the base follows one range",
       StickType::Dynamic,
       0,
       {200, 0},
       {1, 0},
       {50, 0},
       {130, 80}},
      {"dynamic, diagonal",
       StickType::Dynamic,
       0,
       {-120, 160},
       {-0.6f, 0.8f},
       {-30, 40},
       {50, 120}},
      {"floating, twice the range: the base stays",
       StickType::Floating,
       0,
       {0, -200},
       {0, -1},
       {0, -50},
       {80, 80}},
      {"inside the range: the raw deflection",
       StickType::Dynamic,
       0,
       {30, -40},
       {0.3f, -0.4f},
       {15, -20},
       {80, 80}},
      {"dead zone 0.2, deflection 0.1: nothing",
       StickType::Fixed,
       0.2f,
       {10, 0},
       {0, 0},
       {0, 0},
       {80, 80}},
      {"dead zone 0.2, deflection 0.5: not rescaled",
       StickType::Fixed,
       0.2f,
       {0, 50},
       {0, 0.5f},
       {0, 25},
       {80, 80}},
  };
  auto& stick = Stick("Move");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    stick.stickType = c.type;
    stick.deadZone = c.deadZone;
    // A dynamic case leaves the base where it was dragged, and lifting the finger does not bring
    // it back. Without this reset the next touch would miss the centre.
    Rect("Move/Base").anchoredPosition = {80, 80};
    // Landing exactly on the centre means a floating base has nowhere to jump, so the later shift
    // comes from the drag alone.
    Finger(1, TouchPhase::Began, kBaseCentre);
    ExpectNear(Control("<Touch>/move"), {0, 0}, "value on touch-down");
    Finger(1, TouchPhase::Moved, kBaseCentre + c.drag);
    ExpectNear(Control("<Touch>/move"), c.value, "value");
    ExpectNear(Rect("Move/Base/Knob").anchoredPosition, c.knob, "knob");
    ExpectNear(Rect("Move/Base").anchoredPosition, c.baseAfter, "base");

    Finger(1, TouchPhase::Ended, kBaseCentre + c.drag);
    ExpectNear(Control("<Touch>/move"), {0, 0}, "value after the lift");
    ExpectNear(Rect("Move/Base/Knob").anchoredPosition, {0, 0}, "knob after the lift");
    ExpectNear(Rect("Move/Base").anchoredPosition, c.baseAfter, "the base is not moved back");
    EXPECT_FALSE(stick.pointerId());
  }
}

TEST_F(StickTest, AFloatingBaseJumpsToTheFingerAndShowsOnlyWhilePressed) {
  // The extra fields start with a comma because StickZone appends them directly after the stick's
  // last field.
  LoadSticks(R"(, "stickType": "Floating", "showOnlyWhenPressed": true)");
  engine::SceneObject& base = Object("Canvas/Move/Base");
  EXPECT_FALSE(base.activeSelf());

  Finger(1, TouchPhase::Began, {400, 300});  // 200, 150 units into the zone
  EXPECT_TRUE(base.activeSelf());
  ExpectNear(Rect("Move/Base").anchoredPosition, {200, 150}, "base under the finger");
  ExpectNear(Control("<Touch>/move"), {0, 0}, "no deflection where it landed");
  Finger(1, TouchPhase::Moved, {400, 350});
  ExpectNear(Control("<Touch>/move"), {0, 0.5f}, "deflection from the new base");

  Finger(1, TouchPhase::Ended, {400, 350});
  EXPECT_FALSE(base.activeSelf());
  ExpectNear(Rect("Move/Base").anchoredPosition, {200, 150}, "it stays where the touch left it");

  // A fixed stick keeps its base: the same touch is a full deflection towards it.
  Stick("Move").stickType = StickType::Fixed;
  // The floating touch left the base at (200, 150), so it is put back by hand.
  Rect("Move/Base").anchoredPosition = {80, 80};
  Finger(2, TouchPhase::Began, {400, 300});
  ExpectNear(Rect("Move/Base").anchoredPosition, {80, 80}, "fixed base");
  // The offset of (240, 140) pixels is about 278 long, well over the range of 100, so it is cut to
  // its direction, about (0.86, 0.50).
  const Vec2 towards = glm::normalize(Vec2(400, 300) - kBaseCentre);
  ExpectNear(Control("<Touch>/move"), towards, "unit value towards the finger");
}

TEST_F(StickTest, OnFireBtnUpResetsAStickNoFingerHolds) {
  LoadSticks();
  // Value and knob are set by hand to a matching pair, 0.7 and 0.1 of 50 units being 35 and 5,
  // because no finger is down to produce them.
  in().WriteControl("<Touch>/look", {0.7f, 0.1f});
  Rect("Look/Base/Knob").anchoredPosition = {35, 5};
  // Drops what was captured earlier, so the line found below must come from this call.
  e.log().ClearCaptured();
  Stick("Look").OnFireBtnUp();
  ExpectNear(Control("<Touch>/look"), {0, 0}, "value");
  ExpectNear(Rect("Look/Base/Knob").anchoredPosition, {0, 0}, "knob");
  EXPECT_TRUE(e.log().Contains("抬起按钮"));

  // And on a held stick it ends the hold: the finger's later drags take it afresh.
  Finger(4, TouchPhase::Began, {800, 160});
  // The right half starts at pixel 640 and its base lies 160 further in, so the finger landed on
  // the centre at 800 and this drag is half the range.
  Finger(4, TouchPhase::Moved, {850, 160});
  Stick("Look").OnFireBtnUp();
  // Finger 4 has not been lifted; the call alone released it.
  EXPECT_FALSE(Stick("Look").pointerId());
  ExpectNear(Control("<Touch>/look"), {0, 0}, "reset while held");
}

TEST_F(StickTest, HidingAHeldStickLetsGo) {
  LoadSticks();
  Finger(1, TouchPhase::Began, kBaseCentre);
  Finger(1, TouchPhase::Moved, kBaseCentre + Vec2(50, 0));
  ExpectNear(Control("<Touch>/move"), {0.5f, 0}, "held");
  Object("Canvas/Move").SetActive(false);
  // No frame has run since SetActive, so the value is cleared by the hiding itself.
  ExpectNear(Control("<Touch>/move"), {0, 0}, "hidden");
  EXPECT_FALSE(Stick("Move").pointerId());
  Object("Canvas/Move").SetActive(true);
  // Finger 1 never sent an Ended, so the stick is free for finger 2 only because hiding dropped
  // the hold. This stick's base does not jump to the touch, so landing 30 pixels above the centre
  // already gives 0.3.
  Finger(2, TouchPhase::Began, kBaseCentre + Vec2(0, 30));  // another finger takes it
  ExpectNear(Control("<Touch>/move"), {0, 0.3f}, "a new finger after the hide");
}

}  // namespace

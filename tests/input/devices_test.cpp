// Keyboard, mouse and touch state: what "held" and "went down this frame" mean against
// the frame's BeginFrame, and the phases a touch goes through.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/keys.h"

namespace {

using input::Key;
using input::TouchPhase;

struct DevicesTest : ::testing::Test {
  engine::Engine e;
  input::InputSystem& in = input::InputSystem::Install(e);
};

TEST_F(DevicesTest, KeysWentDownSinceThePreviousBeginFrame) {
  in.OnKey(Key::W, true);
  EXPECT_FALSE(in.GetKey(Key::W));  // queued until the frame begins
  e.RunFrames(1);
  EXPECT_TRUE(in.GetKey(Key::W));
  EXPECT_TRUE(in.GetKeyDown(Key::W));
  in.OnKey(Key::W, true);  // a key repeat while held
  e.RunFrames(1);
  EXPECT_TRUE(in.GetKey(Key::W));
  EXPECT_FALSE(in.GetKeyDown(Key::W));
  in.OnKey(Key::W, false);
  e.RunFrames(1);
  EXPECT_FALSE(in.GetKey(Key::W));
  EXPECT_TRUE(in.GetKeyUp(Key::W));
  e.RunFrames(1);
  EXPECT_FALSE(in.GetKeyUp(Key::W));

  // A press and release between two frames still counts as a press of that frame.
  in.OnKey(Key::Digit0, true);
  in.OnKey(Key::Digit0, false);
  e.RunFrames(1);
  EXPECT_TRUE(in.GetKeyDown(Key::Digit0));
  EXPECT_TRUE(in.GetKeyUp(Key::Digit0));
  EXPECT_FALSE(in.GetKey(Key::Digit0));
}

TEST_F(DevicesTest, KeyPairsAreHeldTogether) {
  in.OnKey(Key::A, true);
  e.RunFrames(1);
  in.OnKey(Key::O, true);
  e.RunFrames(1);
  EXPECT_TRUE(in.GetKey(Key::A) && in.GetKey(Key::O));
  EXPECT_FALSE(in.GetKeyDown(Key::A));
  EXPECT_TRUE(in.GetKeyDown(Key::O));
}

TEST_F(DevicesTest, KeyNamesAndUsageIds) {
  EXPECT_EQ(input::KeyFromName("W"), Key::W);
  EXPECT_EQ(input::KeyFromName("0"), Key::Digit0);
  EXPECT_EQ(input::KeyFromName("digit0"), Key::Digit0);
  EXPECT_EQ(input::KeyFromName("leftShift"), Key::LeftShift);
  EXPECT_EQ(input::KeyFromName("up"), Key::Up);
  EXPECT_FALSE(input::KeyFromName("nokey"));
  EXPECT_EQ(input::KeyFromUsage(4), Key::A);  // the first letter
  EXPECT_EQ(input::KeyFromUsage(39), Key::Digit0);
  EXPECT_EQ(input::KeyFromUsage(44), Key::Space);
  EXPECT_EQ(input::KeyFromUsage(input::kBackKeyUsage), Key::Escape);  // a phone's back key
  EXPECT_EQ(input::KeyFromUsage(3), Key::None);                       // not a key
  EXPECT_EQ(input::KeyName(Key::Space), "space");
}

TEST_F(DevicesTest, MouseDeltaLastsOneFrame) {
  in.OnMouseMove({100, 100}, {3, 1});
  in.OnMouseMove({104, 102}, {4, 2});
  in.OnMouseButton(input::MouseButton::Right, true);
  e.RunFrames(1);
  EXPECT_EQ(in.mouseDelta(), engine::Vec2(7, 3));
  EXPECT_EQ(in.mousePosition(), engine::Vec2(104, 102));
  EXPECT_TRUE(in.GetMouseButtonDown(input::MouseButton::Right));
  e.RunFrames(1);
  EXPECT_EQ(in.mouseDelta(), engine::Vec2(0, 0));
  EXPECT_TRUE(in.GetMouseButton(input::MouseButton::Right));
  EXPECT_FALSE(in.GetMouseButtonDown(input::MouseButton::Right));
}

TEST_F(DevicesTest, TouchesGoThroughTheirPhases) {
  auto phaseOf = [this](int id) {
    for (const input::Touch& t : in.touches())
      if (t.fingerId == id) return static_cast<int>(t.phase);
    return -1;
  };
  in.OnTouch(1, TouchPhase::Began, {10, 10});
  e.RunFrames(1);
  EXPECT_EQ(phaseOf(1), static_cast<int>(TouchPhase::Began));
  e.RunFrames(1);
  EXPECT_EQ(phaseOf(1), static_cast<int>(TouchPhase::Stationary));
  in.OnTouch(1, TouchPhase::Moved, {15, 12});
  e.RunFrames(1);
  EXPECT_EQ(phaseOf(1), static_cast<int>(TouchPhase::Moved));
  EXPECT_EQ(in.touches()[0].deltaPosition, engine::Vec2(5, 2));
  in.OnTouch(1, TouchPhase::Ended, {15, 12});
  e.RunFrames(1);
  EXPECT_EQ(phaseOf(1), static_cast<int>(TouchPhase::Ended));
  e.RunFrames(1);
  EXPECT_TRUE(in.touches().empty());

  // A tap (or a touch that ends before its first frame) is seen as Began first.
  in.Tap({50, 60});
  e.RunFrames(1);
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, engine::Vec2(50, 60));
  e.RunFrames(1);
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  e.RunFrames(1);
  EXPECT_TRUE(in.touches().empty());
}

}  // namespace

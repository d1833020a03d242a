// The phone layout of the shipped levels: on the screen, clear of the heads-up counts
// and of each other, within the thumbs' reach, from 16:9 to 20:9; hidden on desktop until
// a finger (or --touch-ui) asks for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/session.h"
#include "character/fps_controller.h"
#include "controls/enhanced_on_screen_stick.h"
#include "controls/touch_button.h"
#include "platform/core/camera.h"
#include "platform/core/script_commands.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "support/shipped_options.h"
#include "support/temp_dir.h"
#include "weapons/fps_camera_controller.h"

namespace {

using engine::Vec2;

constexpr const char* kLayout = "MatchCanvas/TouchControls/Layout";

struct Screen {
  int w, h;
};
constexpr Screen kScreens[] = {{2340, 1080}, {1600, 720}, {1280, 720}, {1920, 1080}, {2400, 1080}};

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class ShippedLayout : public ::testing::TestWithParam<const char*> {
 protected:
  std::unique_ptr<app::Session> Start(bool touchUi, float fixedDt = 1.0f / 60.0f) {
    app::Options options = testing_support::ShippedOptions(GetParam(), dir.path() / "data");
    options.touchUi = touchUi;
    options.fixedDt = fixedDt;
    auto session = std::make_unique<app::Session>(options);
    session->engine().RunFrames(1);
    return session;
  }
  testing_support::TempDir dir;
};

TEST_P(ShippedLayout, FitsPhoneScreensClearOfTheCountsAndWithinReach) {
  auto session = Start(true);
  engine::Engine& e = session->engine();
  engine::SceneObject* layout = e.FindByPath(kLayout);
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->activeInHierarchy());

  // What a thumb presses: every button, the fire stick, the move stick's base at rest.
  struct Control {
    std::string path;
    const ui::LayoutRect* rect;
    bool rightThumb;
  };
  std::vector<Control> controls;
  for (engine::Transform* child : layout->transform().children()) {
    engine::SceneObject& o = child->object();
    const auto* rect = o.GetComponent<ui::LayoutRect>();
    if (o.GetComponent<controls::TouchButton>() || o.GetComponent<controls::FireStick>())
      controls.push_back({o.Path(), rect, rect->anchorMin.x > 0.5f});
  }
  auto* move = e.FindByPath(std::string(kLayout) + "/MoveStick")
                   ->GetComponent<controls::EnhancedOnScreenStick>();
  ASSERT_NE(move, nullptr);
  controls.push_back({"move stick base", move->background.Get(), false});
  ASSERT_GE(controls.size(), 9u);

  // Everything the heads-up display draws (counts, captions), and the pause button.
  std::vector<const ui::LayoutRect*> counts;
  for (const ui::Graphic* g :
       e.FindByPath("MatchCanvas/HUD")->GetComponentsInChildren<ui::Graphic>())
    counts.push_back(g->object().GetComponent<ui::LayoutRect>());
  counts.push_back(e.FindByPath("MatchCanvas/PauseButton")->GetComponent<ui::LayoutRect>());
  ASSERT_GE(counts.size(), 10u);
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    e.SetScreenSize(s.w, s.h);
    const Vec2 screen(static_cast<float>(s.w), static_cast<float>(s.h));
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      SCOPED_TRACE(c.path);
      const ui::Rect r = c.rect->screenRect();
      EXPECT_GE(r.min.x, 0);
      EXPECT_GE(r.min.y, 0);
      EXPECT_LE(r.max.x, screen.x);
      EXPECT_LE(r.max.y, screen.y);
      // A thumb pivots at its lower corner and reaches about 0.8 of the screen's height.
      const Vec2 corner = c.rightThumb ? Vec2(screen.x, 0) : Vec2(0);
      EXPECT_LT(glm::distance(r.center(), corner), 0.8f * screen.y);
      for (const ui::LayoutRect* count : counts)
        EXPECT_FALSE(Overlap(r, count->screenRect())) << count->object().Path();
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(r, controls[j].rect->screenRect())) << controls[j].path;
    }
    // The move stick's knob stays on the screen at full deflection.
    const ui::Rect base = move->background->screenRect();
    const float reach =
        (move->movementRange + move->handle->sizeDelta.x / 2) * move->background->screenScale().x;
    EXPECT_GE(base.center().x - reach, 0);
    EXPECT_GE(base.center().y - reach, 0);
  }
}

TEST_P(ShippedLayout, StaysHiddenOnDesktopUntilAFingerArrives) {
  auto session = Start(false);
  engine::Engine& e = session->engine();
  EXPECT_FALSE(e.FindByPath(kLayout)->activeSelf());
  input::InputSystem::Of(e)->Tap({640, 360});
  e.RunFrames(2);
  EXPECT_TRUE(e.FindByPath(kLayout)->activeSelf());
}

TEST_P(ShippedLayout, EveryControlFeedsItsAction) {
  auto session = Start(true);
  engine::Engine& e = session->engine();
  const input::InputActionSet* actions =
      e.FindWithTag("Player")->GetComponent<input::PlayerInput>()->actions;
  ASSERT_NE(actions, nullptr);
  // The actions that read a control path, and whether that binding turns by the frame time.
  auto readers = [actions](const std::string& path) {
    std::vector<std::pair<std::string, bool>> out;
    for (const input::ActionDefinition& a : actions->actions)
      for (const input::ActionBinding& b : a.bindings)
        if (b.form == input::ActionBinding::Form::Single && b.path.path == path)
          out.emplace_back(a.name, b.scaleByDeltaTime);
    return out;
  };
  const struct {
    const char* object;
    const char* action;
    bool byFrameTime;
  } expected[] = {
      {"MoveStick", "Move", false},
      {"LookStick", "Look", true},
      {"FireStick", "Look", true},
      {"FireStick/FireButton", "Fire", false},
      {"Aim", "Aim", false},
      {"Reload", "Reload", false},
      {"Grenade", "ThrowGrenade", false},
      {"ChangeWeapon", "ChangeWeapon", false},
      {"Jump", "Jump", false},
      {"Crouch", "Crouch", false},
  };
  size_t wired = 0;
  for (const auto& x : expected) {
    SCOPED_TRACE(x.object);
    auto* control =
        e.FindByPath(std::string(kLayout) + "/" + x.object)->GetComponent<input::OnScreenControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_THAT(readers(control->controlPathInternal()),
                ::testing::ElementsAre(std::make_pair(std::string(x.action), x.byFrameTime)));
    ++wired;
  }
  // No control of the layout writes a path that nothing reads (sprint calls SprintY).
  for (const input::OnScreenControl* c :
       e.FindByPath(kLayout)->GetComponentsInChildren<input::OnScreenControl>())
    if (!c->controlPathInternal().empty()) {
      EXPECT_FALSE(readers(c->controlPathInternal()).empty()) << c->object().Path();
    }
  EXPECT_EQ(wired, std::size(expected));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLayout, ::testing::Values("BackHouse", "MiGong", "Game"));

}  // namespace

namespace {

// Thumbs on the shipped layout at 1280 x 720 (one pixel a canvas unit): the look stick
// turns the body at its rate in degrees a second at any frame rate, the move stick walks.
class TouchPlay : public ShippedLayout {};

TEST_P(TouchPlay, TheLookStickTurnsAtOneRateAndTheMoveStickWalks) {
  for (const float dt : {1.0f / 30, 1.0f / 120}) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    auto session = Start(true, dt);
    engine::Engine& e = session->engine();
    input::InputSystem& in = *input::InputSystem::Of(e);
    engine::SceneObject* player = e.FindWithTag("Player");
    auto* controller = player->GetComponent<character::FPSController>();
    ASSERT_NE(controller, nullptr);
    e.RunFrames(3);

    const float yaw = controller->lookAngles().x;
    const engine::Vec3 start = player->transform().position();
    in.OnTouch(0, input::TouchPhase::Began, {800, 500});  // look zone
    in.OnTouch(1, input::TouchPhase::Began, {210, 200});  // move stick's base
    e.RunFrames(1);
    in.OnTouch(0, input::TouchPhase::Moved, {900, 500});  // full right
    in.OnTouch(1, input::TouchPhase::Moved, {210, 300});  // full forward
    const int frames = static_cast<int>(std::lround(1.0f / dt));
    e.RunFrames(frames);
    EXPECT_NEAR(controller->lookAngles().x - yaw, 150, 150 * 0.05);
    EXPECT_GT(glm::distance(player->transform().position(), start), 1.5f);
  }
}

// The window resized (or the phone turned) in the middle of a match: the canvas takes the
// new screen, the crosshair and the shot stay at its centre, and the controls answer the
// fingers where they are drawn now.
TEST_P(TouchPlay, AResizeCarriesTheLayoutTheAimAndTheTouchAreas) {
  auto session = Start(true);
  engine::Engine& e = session->engine();
  input::InputSystem& in = *input::InputSystem::Of(e);
  engine::SceneObject* player = e.FindWithTag("Player");
  auto* camera = player->GetComponentInChildren<weapons::FPSCameraController>();
  ASSERT_NE(camera, nullptr);
  e.RunFrames(3);
  const engine::ScriptCommands::Entry* resize = engine::ScriptCommands::Of(e).Find("resize");
  ASSERT_NE(resize, nullptr);
  EXPECT_THROW(resize->run(engine::Json::array({2340})), engine::ScriptError);
  EXPECT_THROW(resize->run(engine::Json::array({2340, 20})), engine::ScriptError);
  resize->run(engine::Json::array({2340, 1080}));
  e.RunFrames(1);
  EXPECT_EQ(e.screenWidth(), 2340);
  EXPECT_EQ(e.screenHeight(), 1080);

  // The display fills its canvas, which spans the screen.
  const ui::Rect hud =
      e.FindByPath("MatchCanvas/HUD")->GetComponent<ui::LayoutRect>()->screenRect();
  EXPECT_EQ(hud.max, Vec2(2340, 1080));
  const Vec2 crosshair = e.FindByPath("MatchCanvas/HUD/Crosshair")
                             ->GetComponent<ui::LayoutRect>()
                             ->screenRect()
                             .center();
  EXPECT_EQ(crosshair, Vec2(1170, 540));
  EXPECT_EQ(camera->ScreenMidPos, engine::Vec3(1170, 540, 0));
  // The shot's ray leaves straight ahead of the camera, through the crosshair.
  auto* lens = camera->object().GetComponent<engine::Camera>();
  const engine::Ray ray = lens->ScreenPointToRay({crosshair.x, crosshair.y});
  EXPECT_NEAR(glm::dot(ray.direction, camera->transform().forward()), 1, 1e-5f);

  // The move stick's resting base moved with the corner it is anchored to: a thumb there
  // walks the player; the old spot is now just look zone.
  auto* move = e.FindByPath(std::string(kLayout) + "/MoveStick")
                   ->GetComponent<controls::EnhancedOnScreenStick>();
  const Vec2 base = move->background->screenRect().center();
  EXPECT_GT(base.x, 210 * 1.05f) << "the canvas scale grew with the screen";
  const engine::Vec3 start = player->transform().position();
  in.OnTouch(1, input::TouchPhase::Began, base);
  e.RunFrames(1);
  in.OnTouch(1, input::TouchPhase::Moved, base + Vec2(0, 200));
  e.RunFrames(60);
  EXPECT_GT(glm::distance(player->transform().position(), start), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Arena, TouchPlay, ::testing::Values("Game"));

}  // namespace

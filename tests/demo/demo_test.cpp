// The slide-out menu (its eased slide in scaled time, the cursor and the player's input
// at the toggle, its links and quit) and the screenshot key (one capture per press of 0,
// twice the screen size, in the data folder).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "demo/demo_module.h"
#include "demo/main_menu.h"
#include "platform/core/application.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"
#include "support/flow_fixture.h"

namespace {

using demo::MainMenu;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DemoTest : public testing_support::FlowFixture {
 protected:
  // A level with the player's input, the menu (with its own toggle input) and the
  // screenshot key; `menuFields` are the menu's fields.
  void Open(const std::string& menuFields = R"("drawSpeed": 1, "panelWidth": 200)") {
    WriteAsset("PlayerControls", R"({"type": "InputActionSet", "actions": [
        {"name": "Jump", "kind": "Button", "bindings": ["<Keyboard>/space"]}]})");
    WriteAsset("MenuControls", R"({"type": "InputActionSet", "actions": [
        {"name": "ToggleMenu", "kind": "Button", "bindings": ["<Keyboard>/escape"]}]})");
    const auto content = WriteContent({{"Level", R"([
        {"name": "Player", "components": [{"type": "PlayerInput", "actions": "PlayerControls"}]},
        {"name": "Shots", "components": [{"type": "ScreenshotMaker"}]},
        {"name": "MenuCanvas", "components": [{"type": "Canvas"},
           {"type": "PlayerInput", "actions": "MenuControls"},
           {"type": "MainMenu", "playerInput": "Player", "panel": "MenuCanvas/Panel",
            "productPageUrl": "https://product.test/page", "communityChatUrl": "https://chat.test/invite", )" +
                                                     menuFields + R"(}],
         "children": [{"name": "Panel", "components": [{"type": "LayoutRect"}]}]}])"}});
    Start(content);
    demo::RegisterDemoUtilityTypes(e().types());
    engine::Application::Install(e(), dir.path() / "data");
    render::ScreenCapture::Install(e()).SetWriter([this](const render::CaptureRequest& r) {
      captures.push_back(r);
      return true;
    });
    e().LoadSceneNow("Level");
    Frames(1);
  }
  MainMenu& menu() { return *Get<MainMenu>("MenuCanvas"); }
  float PanelX() { return Get<ui::LayoutRect>("MenuCanvas/Panel")->anchoredPosition.x; }
  ui::UiSystem& uiSystem() { return *ui::UiSystem::Of(e()); }
  input::PlayerInput& playerInput() { return *Get<input::PlayerInput>("Player"); }
  void PressKey(input::Key key) {
    input::InputSystem::Of(e())->OnKey(key, true);
    Frames(1);
    input::InputSystem::Of(e())->OnKey(key, false);
    Frames(1);
  }

  std::vector<render::CaptureRequest> captures;
};

TEST_F(DemoTest, TheMenuSlidesInLinearlyRestsAtMinusOneAndTurnsRoundMidway) {
  Open();
  EXPECT_FLOAT_EQ(PanelX(), -200);  // hidden
  menu().OnToggleMenu();
  Frames(30);  // 0.5 s
  EXPECT_NEAR(PanelX(), -100.5f, 1e-3);
  Frames(60);
  EXPECT_FLOAT_EQ(PanelX(), -1);  // shown, and no further

  menu().OnToggleMenu();
  Frames(15);
  EXPECT_NEAR(PanelX(), -1 - 199 * 0.25f, 1e-3);
  menu().OnToggleMenu();  // back again from where it is
  Frames(6);
  EXPECT_NEAR(PanelX(), -1 - 199 * 0.15f, 1e-3);
}

TEST_F(DemoTest, EasingAndSpeedShapeTheSlide) {
  struct Case {
    const char* fields;
    bool toggled;
    int frames;
    float x;
  };
  const Case cases[] = {
      {R"("drawSpeed": 0, "panelWidth": 200)", true, 120, -200},    // never moves
      {R"("drawSpeed": 2, "panelWidth": 200)", true, 15, -100.5f},  // half the time
      {R"("drawSpeed": 1, "panelWidth": 300, "easing": {"kind": "Sine"})", true, 15,
       -300 + 299 * 0.1464466f},                                 // a quarter of the way in time
      {R"("drawSpeed": 1, "panelWidth": 900)", false, 1, -600},  // clamped to the widest allowed
  };
  for (const Case& c : cases) {
    Open(c.fields);
    if (c.toggled) menu().OnToggleMenu();
    Frames(c.frames);
    EXPECT_NEAR(PanelX(), c.x, 1e-2) << c.fields;
  }
}

TEST_F(DemoTest, TheToggleChangesCursorAndInputAtOnceEvenWithTimeStopped) {
  Open();
  e().SetTimeScale(0);
  PressKey(input::Key::Escape);  // through the menu's own input
  EXPECT_TRUE(menu().menuShown());
  EXPECT_EQ(uiSystem().cursorLockState(), ui::CursorLockMode::Confined);
  EXPECT_TRUE(uiSystem().cursorVisible());
  EXPECT_FALSE(playerInput().enabled());
  Frames(120);
  EXPECT_FLOAT_EQ(PanelX(), -200);  // the slide waits for game time

  PressKey(input::Key::Escape);  // still reaches the menu with the player's input off
  EXPECT_FALSE(menu().menuShown());
  EXPECT_EQ(uiSystem().cursorLockState(), ui::CursorLockMode::Locked);
  EXPECT_FALSE(uiSystem().cursorVisible());
  EXPECT_TRUE(playerInput().enabled());
}

TEST_F(DemoTest, LinksOpenTheirAddressesAndQuitAsksTheApplication) {
  Open();
  std::vector<std::string> opened;
  engine::Application::Of(e())->SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  menu().OpenProductPage();
  menu().OpenDiscord();
  EXPECT_THAT(opened, ElementsAre("https://product.test/page", "https://chat.test/invite"));
  EXPECT_FALSE(engine::Application::Of(e())->quitRequested());
  menu().Quit();
  EXPECT_TRUE(engine::Application::Of(e())->quitRequested());
}

TEST_F(DemoTest, HoldingZeroCapturesOncePerPressAtTwiceTheSizeInTheDataFolder) {
  Open();
  input::InputSystem& input = *input::InputSystem::Of(e());
  input.OnKey(input::Key::Digit0, true);
  Frames(30);  // held
  EXPECT_EQ(captures.size(), 1u);
  input.OnKey(input::Key::Digit0, false);
  Frames(5);
  PressKey(input::Key::Digit1);
  PressKey(input::Key::Digit0);
  ASSERT_EQ(captures.size(), 2u);
  for (const render::CaptureRequest& r : captures) {
    EXPECT_EQ(r.file, dir.path() / "data" / "scr.png");
    EXPECT_EQ(r.superSize, 2);
  }
}

}  // namespace

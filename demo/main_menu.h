#pragma once
// The slide-out in-game menu: a panel that slides in from the left edge when the player
// toggles it, resting at x = -1 when shown and at x = -panelWidth when hidden. At the
// toggle (not when the slide ends) the cursor is released into the window and the
// player's input is suspended; toggled again, the cursor is locked and the input comes
// back. A toggle during a slide turns it round from where it is. The slide follows
// scaled time, so a paused game freezes it; the cursor and input change all the same.
//
// The menu's own buttons open two web pages (settings of the content) in the system's
// browser and quit. The toggle arrives as the message "OnToggleMenu" from an input
// component of the menu's own (the player's is switched off while the menu shows, so
// it could never close it) or from a button.

#include <string>

#include "platform/anim/helpers.h"
#include "platform/core/engine.h"
#include "platform/input/player_input.h"

namespace ui {
class LayoutRect;
}

namespace demo {

class MainMenu final : public engine::Component {
 public:
  static constexpr float kMaxPanelWidth = 600;

  engine::Ref<input::PlayerInput> playerInput;  // switched off while the menu shows
  float panelWidth = 200;                       // 0..600
  float drawSpeed = 1;                          // 1 / seconds of the slide, >= 0
  engine::EaseSpec easing;
  engine::Ref<ui::LayoutRect> panel;
  // The two web addresses; settings of the content.
  std::string productPageUrl;
  std::string communityChatUrl;

  void OnToggleMenu();
  void OpenProductPage();
  void OpenDiscord();
  void Quit();

  bool menuShown() const { return _showMenu; }
  float panelPlayback() const { return _panelPlayback; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnEveryFrame() override;

 private:
  void OpenLink(const std::string& url, const char* what);

  bool _showMenu = false;
  float _panelPlayback = 0;
};

}  // namespace demo

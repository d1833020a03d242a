/*
 * Runs a slide-out menu as a playback value between 0 and 1 that each frame moves towards the
 * state set by the last toggle. The toggle only flips that state and switches cursor and player
 * input at once; the per-frame update turns the playback into the panel's position. The link and
 * quit actions go through the engine's Application and do nothing when there is none.
 */
#include "demo/main_menu.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/codec.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"

namespace demo {

void MainMenu::Register(engine::TypeRegistry& registry) {
  registry.Component<MainMenu>("MainMenu")
      .Field("playerInput", &MainMenu::playerInput)
      .Field("panelWidth", &MainMenu::panelWidth)
      .Field("drawSpeed", &MainMenu::drawSpeed)
      .Field("easing", &MainMenu::easing)
      .Field("panel", &MainMenu::panel)
      .Field("productPageUrl", &MainMenu::productPageUrl)
      .Field("communityChatUrl", &MainMenu::communityChatUrl)
      .Method("OnToggleMenu", &MainMenu::OnToggleMenu)
      .Method("OpenProductPage", &MainMenu::OpenProductPage)
      .Method("OpenDiscord", &MainMenu::OpenDiscord)
      .Method("Quit", &MainMenu::Quit);
}

void MainMenu::OnFirstFrame() {
  // The ranges the fields allow: a wider panel would leave the screen of a small phone,
  // a negative speed would slide the wrong way.
  if (panelWidth < 0 || panelWidth > kMaxPanelWidth || drawSpeed < 0) {
    LogLine("MainMenu: panelWidth must lie in 0..600 and drawSpeed be at least 0; clamped");
    panelWidth = std::clamp(panelWidth, 0.0f, kMaxPanelWidth);
    drawSpeed = std::max(drawSpeed, 0.0f);
  }
}

void MainMenu::OnEveryFrame() {
  const float direction = _showMenu ? 1.0f : -1.0f;
  // With drawSpeed 2, a frame of 0.1 s moves the playback by 0.2, so a full slide takes 0.5 s. The
  // clamp stops it building up past either end, so a later toggle takes effect without delay.
  _panelPlayback =
      std::clamp(_panelPlayback + drawSpeed * time().deltaTime * direction, 0.0f, 1.0f);
  const float x = engine::EaseBetween(-panelWidth, -1, _panelPlayback, easing);
  if (ui::LayoutRect* rect = panel.Get()) rect->anchoredPosition = {x, 0};
}

void MainMenu::OnToggleMenu() {
  _showMenu = !_showMenu;
  ui::UiSystem* ui = ui::UiSystem::Of(engine());
  if (ui) {
    ui->SetCursorLockState(_showMenu ? ui::CursorLockMode::Confined : ui::CursorLockMode::Locked);
    ui->SetCursorVisible(_showMenu);
  }
  // Kept outside the cursor block, so the input is switched even when there is no UI system.
  if (input::PlayerInput* input = playerInput.Get()) input->SetEnabled(!_showMenu);
}

void MainMenu::OpenProductPage() {
  OpenLink(productPageUrl, "productPageUrl");
}

void MainMenu::OpenDiscord() {
  OpenLink(communityChatUrl, "communityChatUrl");
}

// `what` is the field's name, used only to tell the log which address is empty.
void MainMenu::OpenLink(const std::string& url, const char* what) {
  if (url.empty()) {
    LogLine(std::string("MainMenu: no address in ") + what);
    return;
  }
  if (engine::Application* app = engine::Application::Of(engine())) app->OpenURL(url);
}

void MainMenu::Quit() {
  if (engine::Application* app = engine::Application::Of(engine())) app->RequestQuit();
}

}  // namespace demo

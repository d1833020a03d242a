/*
 * Polls the keyboard each frame and requests one enlarged capture when the key goes down, doing
 * nothing without an input system.
 */
#include "demo/screenshot_maker.h"

#include "platform/core/application.h"
#include "platform/core/codec.h"
#include "platform/input/input_system.h"
#include "platform/render/screen_capture.h"

namespace demo {

void ScreenshotMaker::Register(engine::TypeRegistry& registry) {
  registry.Component<ScreenshotMaker>("ScreenshotMaker");
}

void ScreenshotMaker::OnEveryFrame() {
  const input::InputSystem* input = input::InputSystem::Of(engine());
  if (!input || !input->GetKeyDown(input::Key::Digit0)) return;
  const engine::Application* app = engine::Application::Of(engine());
  // With no Application to supply a data path, the bare file name is passed on.
  render::CaptureScreenshot(engine(), app ? app->DataPath(kFileName) : kFileName, kSuperSize);
}

}  // namespace demo

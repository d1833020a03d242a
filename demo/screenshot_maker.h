#pragma once
// The screenshot key: on the frame the top-row digit key 0 goes down, the screen is
// captured at twice its width and height to "scr.png" (written at the end of the frame,
// replacing the last one). A relative file name lands in the data directory, where the
// game may write on every platform.

#include "platform/core/engine.h"

namespace demo {

class ScreenshotMaker final : public engine::Component {
 public:
  static constexpr const char* kFileName = "scr.png";
  static constexpr int kSuperSize = 2;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEveryFrame() override;
};

}  // namespace demo

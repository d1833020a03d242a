// Captures are taken at the end of the frame that asked, timed ones at their real time,
// and headless runs (no writer) log and drop them.

#include "platform/render/screen_capture.h"

#include <gtest/gtest.h>

#include "platform/content/automation.h"
#include "platform/render/render_module.h"

namespace {

class Recorder final : public engine::Component {
 public:
  engine::Engine* engine = nullptr;

 protected:
  void OnAfterFrame() override {
    if (engine->frameCount() == 2) render::CaptureScreenshot(*engine, "scr.png", 2);
  }
};

TEST(ScreenCaptureTest, WrittenAtTheEndOfTheFrameThatAsked) {
  engine::Engine e;
  render::InstallRenderData(e);
  render::ScreenCapture& capture = *render::ScreenCapture::Of(e);
  std::vector<std::string> written;
  capture.SetWriter([&](const render::CaptureRequest& r) {
    written.push_back(r.file.string() + "@" + std::to_string(r.superSize) + "#" +
                      std::to_string(e.frameCount()));
    return true;
  });
  auto* rec = e.CreateObject("Camera").AddComponent<Recorder>();
  rec->engine = &e;
  capture.CaptureAt(0.05, "timed.png");
  e.RunFrames(4);
  // Frame 3 is the first whose real time (3/60 s) reaches 0.05 s.
  EXPECT_EQ(written, (std::vector<std::string>{"scr.png@2#2", "timed.png@1#3"}));
  EXPECT_EQ(capture.capturesWritten(), 2);
  EXPECT_TRUE(e.log().Contains("screenshot saved: scr.png"));
}

TEST(ScreenCaptureTest, HeadlessRequestsAreLoggedAndScriptLinesChecked) {
  engine::Engine e;
  engine::Automation& automation = engine::Automation::Install(e);
  render::InstallRenderData(e);
  automation.Run({{"at", 0}, {"screenshot", "shot.png"}});
  e.RunFrames(1);
  EXPECT_TRUE(e.log().Contains("screenshot skipped (no window): shot.png"));
  EXPECT_THROW(automation.Run({{"at", 0}, {"screenshot", 3}}), engine::ScriptError);
}

}  // namespace

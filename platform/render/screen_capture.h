#pragma once
// Screen captures: asked for during a frame (game code, the "screenshot" script command,
// --screenshot T:FILE) and written as PNG at the end of that frame, after everything
// was drawn (frame step 10). A super-size factor of 2 writes twice the screen's width
// and height. Each capture replaces a file of the same name.
//
// The window renderer installs the writer; without one (headless) a request is logged
// and dropped, so headless runs of the same script behave the same apart from pixels.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace render {

struct CaptureRequest {
  std::filesystem::path file;
  int superSize = 1;
};

class ScreenCapture final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::ScreenCapture; }
  // Writes one capture; false (after logging why) when it could not.
  using Writer = std::function<bool(const CaptureRequest&)>;

  explicit ScreenCapture(engine::Engine& engine) : engine_(engine) {}
  static ScreenCapture* Of(engine::Engine& engine) { return engine.Service<ScreenCapture>(); }
  static ScreenCapture& Install(engine::Engine& engine);

  // Captures this frame at its end. A factor below 1 counts as 1.
  void Capture(std::filesystem::path file, int superSize = 1);
  // Captures the first frame whose real time since start-up reaches `realTime`.
  void CaptureAt(double realTime, std::filesystem::path file, int superSize = 1);

  void SetWriter(Writer writer) { writer_ = std::move(writer); }
  bool hasWriter() const { return static_cast<bool>(writer_); }
  int capturesWritten() const { return written_; }

  void BeginFrame() override;
  void EndOfFrame() override;

 private:
  struct Timed {
    double at;
    CaptureRequest request;
  };
  engine::Engine& engine_;
  Writer writer_;
  std::vector<CaptureRequest> pending_;
  std::vector<Timed> timed_;
  int written_ = 0;
};

// The engine's capture service, or null when none is installed; for game code.
void CaptureScreenshot(engine::Engine& engine, const std::filesystem::path& file,
                       int superSize = 1);

}  // namespace render

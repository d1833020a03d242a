/*
 * Queues screenshot requests and hands them to an installed writer once a frame is done. Immediate
 * requests go straight to the pending list; timed ones wait in a second list until BeginFrame
 * finds them due and moves them over. EndOfFrame then drains the pending list, so BeginFrame has
 * to run first for a timed capture to land in the frame it falls due.
 */
#include "platform/render/screen_capture.h"

#include <algorithm>

namespace render {

ScreenCapture& ScreenCapture::Install(engine::Engine& engine) {
  if (ScreenCapture* existing = Of(engine)) return *existing;
  return engine.AddService(std::make_unique<ScreenCapture>(engine));
}

void ScreenCapture::Capture(std::filesystem::path file, int superSize) {
  pending_.push_back({std::move(file), std::max(1, superSize)});
}

void ScreenCapture::CaptureAt(double realTime, std::filesystem::path file, int superSize) {
  timed_.push_back({realTime, {std::move(file), std::max(1, superSize)}});
}

void ScreenCapture::BeginFrame() {
  const double now = engine_.time().realtimeSinceStartup;
  for (auto it = timed_.begin(); it != timed_.end();) {
    // The 1e-9 absorbs rounding in the clock, so a request for 2.0 still fires at 1.9999999999.
    if (now + 1e-9 >= it->at) {
      pending_.push_back(std::move(it->request));
      it = timed_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScreenCapture::EndOfFrame() {
  if (pending_.empty()) return;
  // Taken out first: a writer that logs may reach code that asks for another capture.
  std::vector<CaptureRequest> requests;
  requests.swap(pending_);
  for (const CaptureRequest& r : requests) {
    if (!writer_) {
      engine_.log().Write("screenshot skipped (no window): " + r.file.string());
      continue;
    }
    // A failed write is not retried: the request has already left the list.
    if (writer_(r)) {
      ++written_;
      engine_.log().Write("screenshot saved: " + r.file.string());
    }
  }
}

void CaptureScreenshot(engine::Engine& engine, const std::filesystem::path& file, int superSize) {
  if (ScreenCapture* capture = ScreenCapture::Of(engine))
    capture->Capture(file, superSize);
  else
    engine.log().Write("screenshot skipped (no capture service): " + file.string());
}

}  // namespace render

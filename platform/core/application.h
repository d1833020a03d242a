#pragma once
// What game code asks of the application around the engine: to quit, to open a web
// address in the system's browser, to change the screen's size, and where files it writes
// go. The window loop gives it a browser opener and a resizer (SDL); without an opener, as
// in headless runs, the address is only logged, and without a resizer the engine's screen
// size changes at once (a headless run's screen). Both loops end after the frame in which
// a quit was asked for. Installing it adds the script command {"resize": [W, H]}.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace engine {

class Application final {
 public:
  // Opens the address; false (after logging why) when it could not.
  using UrlOpener = std::function<bool(const std::string& url)>;
  // Asks for a new screen size in pixels; the window's answer arrives as its resize event.
  using Resizer = std::function<void(int width, int height)>;
  static constexpr int kMinScreenSide = 64;
  static constexpr int kMaxScreenSide = 16384;

  Application(Log& log, std::filesystem::path dataDirectory)
      : log_(log), dataDirectory_(std::move(dataDirectory)) {}
  static Application* Of(Engine& engine) { return engine.Service<Application>(); }
  static Application& Install(Engine& engine, std::filesystem::path dataDirectory);

  // The folder the game may write to on every platform (--data-dir, or the user's data
  // folder); the persistent store lives there too.
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  // A relative file name lands in the data directory; an absolute one stays as it is.
  std::filesystem::path DataPath(const std::filesystem::path& file) const {
    return file.is_absolute() ? file : dataDirectory_ / file;
  }

  void RequestQuit() {
    log_.Write("application: quit requested");
    quit_ = true;
  }
  bool quitRequested() const { return quit_; }

  void OpenURL(const std::string& url) {
    log_.Write("application: open " + url);
    if (opener_) opener_(url);
  }
  void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

  // Throws std::invalid_argument for a side outside kMinScreenSide..kMaxScreenSide.
  void Resize(int width, int height);
  void SetResizer(Resizer resizer) { resizer_ = std::move(resizer); }

 private:
  Log& log_;
  std::filesystem::path dataDirectory_;
  UrlOpener opener_;
  Resizer resizer_;
  bool quit_ = false;
};

}  // namespace engine

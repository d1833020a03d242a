#pragma once
// fpsgame's command line.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace app {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  bool headless = false;
  bool help = false;
  std::string scene = "0";
  unsigned long long seed = 1;
  float fixedDt = 1.0f / 60.0f;
  std::optional<double> seconds;
  std::optional<long> frames;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> logFile;
  std::optional<std::filesystem::path> hostLog;
  std::string host;  // "desktop", "jvm" or "none"; empty: desktop
  std::optional<double> autoReward;
  std::optional<std::filesystem::path> dataDir;
  std::filesystem::path contentDir;
  bool autoplay = false;
  // The window covers the whole display (refused for headless runs, which have none).
  bool fullscreen = false;
  // Show the on-screen touch controls from the start (they also show at the first touch).
  bool touchUi = false;
  // --screen WxH: the simulated screen of a headless run; none: 1280 x 720.
  std::optional<std::pair<int, int>> screen;
  // --window WxH: the window's size when it opens (it can be resized); none: 1280 x 720.
  std::optional<std::pair<int, int>> window;
  // --report FILE: one JSON line of results per match.
  std::optional<std::filesystem::path> report;
  // --record FILE: the bot's input actions as an automation script that replays the run.
  std::optional<std::filesystem::path> record;
  std::vector<std::pair<double, std::filesystem::path>> screenshots;
  // --audio-capture FILE: a headless run's mixed sound as a WAV file.
  std::optional<std::filesystem::path> audioCapture;
  // --fps-cap N: the window draws at most N frames a second (default: the display's rate).
  std::optional<double> fpsCap;
  // --gles: the window draws through OpenGL ES 3.0, as on a phone (Android always does).
  bool gles = false;
};

// Throws UsageError with a one-line reason.
Options ParseOptions(int argc, const char* const* argv, std::filesystem::path defaultContentDir);
const char* UsageText();

}  // namespace app

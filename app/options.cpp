/*
 * Turns the command line into an Options value in one pass over the arguments, then checks which
 * options may stand together. Small parsers read numbers, counts and screen sizes, and whatever
 * they or the checks refuse ends the parse with a UsageError. The combination checks wait until
 * after the loop, so the order of the flags does not matter. A flag given twice keeps its last
 * value, except for screenshots, which add up.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
// The whole text has to be used up: for "5s" stod reads 5 and leaves used at 1 of 2 characters, so
// the text is refused. stod also accepts "inf" and "nan", which the finite check turns away.
double ParseNumber(const std::string& flag, const std::string& text, double min) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (...) {
    used = 0;
  }
  if (used != text.size() || !std::isfinite(v) || v < min)
    throw UsageError(flag + " needs a number" +
                     (min >= 0 ? " of at least " + std::to_string(min).substr(0, 4) : "") +
                     ", got '" + text + "'");
  return v;
}

// from_chars skips no leading space, takes no plus sign and reports overflow through ec. "12x"
// parses as 12 but leaves end before the x, and "-3" parses and then fails the sign check.
long ParseCount(const std::string& flag, const std::string& text) {
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0)
    throw UsageError(flag + " needs a whole number, got '" + text + "'");
  return v;
}
// "2340x1080": both sides from 64 to 16384 pixels.
std::pair<int, int> ParseScreen(const std::string& flag, const std::string& text) {
  const size_t x = text.find('x');
  long w = -1, h = -1;
  if (x != std::string::npos) {
    try {
      w = ParseCount(flag, text.substr(0, x));
      h = ParseCount(flag, text.substr(x + 1));
    } catch (const UsageError&) {
      // One bad side spoils both: "800x" fails the range check below, and its message shows the
      // full form instead of ParseCount's.
      w = h = -1;
    }
  }
  if (w < 64 || h < 64 || w > 16384 || h > 16384)
    throw UsageError(flag + " needs WIDTHxHEIGHT in pixels (64 to 16384), got '" + text + "'");
  return {static_cast<int>(w), static_cast<int>(h)};
}
}  // namespace

const char* UsageText() {
  return "usage: fpsgame [--headless] [--scene NAME|INDEX] [--seed N] [--fixed-dt S]\n"
         "         [--seconds T | --frames N] [--script FILE] [--log FILE] [--host-log FILE]\n"
         "         [--host desktop|jvm|none] [--auto-reward S] [--data-dir DIR] [--content DIR]\n"
         "         [--autoplay] [--report FILE] [--record FILE] [--touch-ui] [--screen WxH | "
         "--window WxH]\n"
         "         [--fullscreen] [--screenshot T:FILE] [--fps-cap N] [--gles] [--audio-capture "
         "FILE]\n"
         "         [--help]\n";
}

// contentDir holds the caller's default until --content replaces it. --help only sets a flag, so
// the rest of the line is still parsed and can still throw.
Options ParseOptions(int argc, const char* const* argv, std::filesystem::path defaultContentDir) {
  Options o;
  o.contentDir = std::move(defaultContentDir);
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Moves i on to the argument it returns, so the loop's own ++i reaches the next flag. It takes
    // whatever follows: "--scene --headless" names a scene "--headless".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(flag + " needs a value");
      return argv[++i];
    };
    // An empty path would mean the current folder: the store or the log would land there.
    auto path = [&]() -> std::filesystem::path {
      std::string v = value();
      if (v.empty()) throw UsageError(flag + " needs a path, got ''");
      return v;
    };
    if (flag == "--headless")
      o.headless = true;
    else if (flag == "--help" || flag == "-h")
      o.help = true;
    else if (flag == "--autoplay")
      o.autoplay = true;
    else if (flag == "--fullscreen")
      o.fullscreen = true;
    else if (flag == "--gles")
      o.gles = true;
    else if (flag == "--touch-ui")
      o.touchUi = true;
    else if (flag == "--screen")
      o.screen = ParseScreen(flag, value());
    else if (flag == "--window")
      o.window = ParseScreen(flag, value());
    else if (flag == "--report")
      o.report = value();
    else if (flag == "--record")
      o.record = value();
    else if (flag == "--scene")
      o.scene = value();
    else if (flag == "--seed")
      o.seed = static_cast<unsigned long long>(ParseCount(flag, value()));
    else if (flag == "--fixed-dt") {
      o.fixedDt = static_cast<float>(ParseNumber(flag, value(), 0.0001));
      if (o.fixedDt > 1) throw UsageError("--fixed-dt is at most 1 second");
    } else if (flag == "--seconds")
      o.seconds = ParseNumber(flag, value(), 0);
    else if (flag == "--frames")
      o.frames = ParseCount(flag, value());
    else if (flag == "--script")
      o.script = path();
    else if (flag == "--log")
      o.logFile = path();
    else if (flag == "--host-log")
      o.hostLog = path();
    else if (flag == "--host") {
      o.host = value();
      // InstallHost gives a name it does not know the default host, so a misspelling has to be
      // caught here.
      if (o.host != "desktop" && o.host != "jvm" && o.host != "none")
        throw UsageError("--host is desktop, jvm or none, got '" + o.host + "'");
    } else if (flag == "--auto-reward")
      o.autoReward = ParseNumber(flag, value(), 0);
    else if (flag == "--data-dir")
      o.dataDir = path();
    else if (flag == "--content")
      o.contentDir = path();
    else if (flag == "--screenshot") {
      const std::string v = value();
      // The first colon splits, so "2.5:C:/a.png" gives the time 2.5 and the file C:/a.png.
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError("--screenshot needs T:FILE, got '" + v + "'");
      o.screenshots.emplace_back(ParseNumber(flag, v.substr(0, colon), 0), v.substr(colon + 1));
    } else if (flag == "--audio-capture") {
      o.audioCapture = value();
    } else if (flag == "--fps-cap") {
      o.fpsCap = ParseNumber(flag, value(), 1);
      if (*o.fpsCap > 1000) throw UsageError("--fps-cap is at most 1000 frames a second");
    } else
      throw UsageError("unknown option '" + flag + "' (see --help)");
  }
  // Session::Finished() looks at frames first, so seconds would be ignored if both were set.
  if (o.seconds && o.frames) throw UsageError("give --seconds or --frames, not both");
  if (o.record && !o.autoplay)
    throw UsageError(
        "--record writes the bot's input (add --autoplay); keys, mouse and touches are not "
        "recorded yet");
  if (o.audioCapture && !o.headless)
    throw UsageError("--audio-capture records headless runs (add --headless)");
  if (o.headless && o.window)
    throw UsageError("--window sizes the window; a headless run's screen is --screen WxH");
  // Session would apply this size to the engine, but RunWindow then replaces it with the window's
  // drawable size.
  if (!o.headless && o.screen)
    throw UsageError("--screen is a headless run's screen; the window's size is --window WxH");
  if (o.window && o.fullscreen) throw UsageError("give --window WxH or --fullscreen, not both");
  if (o.headless && o.fullscreen)
    throw UsageError("--fullscreen is for the window; headless runs have none");
  if (o.headless && o.fpsCap)
    throw UsageError("--fps-cap paces the window; headless runs take --fixed-dt steps");
  if (o.headless && o.gles)
    throw UsageError("--gles picks the window's OpenGL; headless runs draw nothing");
  return o;
}

}  // namespace app

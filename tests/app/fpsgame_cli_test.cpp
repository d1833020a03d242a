// fpsgame as a user runs it: the command line, content errors and automation scripts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "support/run_fpsgame.h"

using ::testing::HasSubstr;
using testing_support::Quote;
using testing_support::RunFpsgame;
using testing_support::TempDir;

namespace {

// Points a run at a data folder inside the test's own TempDir, so no run picks up settings stored
// by another test. Quote keeps the path a single argument, since RunFpsgame takes the whole
// command line as one string.
std::string DataDir(const TempDir& dir) {
  return "--data-dir " + Quote((dir.path() / "data").string());
}

// A clean stderr counts as much as the exit code: a run that ends with 0 but prints a warning
// there fails.
TEST(FpsgameCli, HeadlessRunOfTheFirstSceneEndsNormally) {
  TempDir dir;
  const auto r = RunFpsgame(dir, "--headless --scene 0 --seconds 2 " + DataDir(dir));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::IsEmpty());
}

TEST(FpsgameCli, BadArgumentsExitWithAOneLineReason) {
  // Each row pairs arguments with a part of the expected stderr line: values that do not parse,
  // options that exclude each other, options given in the wrong mode. A near miss is refused
  // whole, so 2340x1080x2 does not pass as 2340x1080 with the rest dropped.
  const char* cases[][2] = {
      {"--headless --frames many", "--frames needs a whole number"},
      {"--headless --seconds 1 --frames 3", "give --seconds or --frames"},
      {"--headless --fly", "unknown option '--fly'"},
      {"--headless --host cloud", "--host is desktop, jvm or none"},
      {"--headless --scene Nowhere --frames 1", "scene 'Nowhere' is not in the build list"},
      {"--headless --screenshot later", "--screenshot needs T:FILE"},
      {"--headless --screen 2340", "--screen needs WIDTHxHEIGHT"},
      {"--headless --screen 2340x1080x2", "--screen needs WIDTHxHEIGHT"},
      {"--headless --screen 20x20", "--screen needs WIDTHxHEIGHT"},
      {"--window 20x20", "--window needs WIDTHxHEIGHT"},
      {"--headless --window 1600x720",
       "--window sizes the window; a headless run's screen is --screen"},
      {"--screen 1600x720", "--screen is a headless run's screen; the window's size is --window"},
      {"--window 1600x720 --fullscreen", "give --window WxH or --fullscreen, not both"},
      {"--headless --fps-cap 30", "--fps-cap paces the window"},
      {"--headless --fullscreen", "--fullscreen is for the window"},
      {"--headless --gles --frames 1", "--gles picks the window's OpenGL"},
      {"--audio-capture sound.wav", "--audio-capture records headless runs"},
      {"--headless --frames 1 --audio-capture /nonexistent-folder/a.wav",
       "--audio-capture: cannot write"},
      {"--fps-cap 0", "--fps-cap needs a number of at least 1"},
      {"--fps-cap 5000", "--fps-cap is at most 1000"},
      {"--headless --record moves.jsonl", "--record writes the bot's input (add --autoplay)"},
      {"--headless --frames 1 --report /nonexistent-folder/r.json", "cannot write the report file"},
  };
  for (const auto& [args, reason] : cases) {
    SCOPED_TRACE(args);
    TempDir dir;
    const auto r = RunFpsgame(dir, std::string(args) + " " + DataDir(dir));
    // Any non-zero code will do here; the content errors below ask for exactly 1.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_THAT(r.err, HasSubstr(reason));
    // Exactly one newline means the reason is all of stderr and ends its line. A usage text or a
    // second message would raise the count.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  }
}

TEST(FpsgameCli, BrokenContentNamesTheFileAndTheJsonPath) {
  struct Case {
    const char* label;
    const char* scene;
    // The file relative to the content folder, then a JSON path with indices from zero:
    // /objects/0/components/0/greting is that field in the first component of the first object.
    // Text that does not parse has no such place and is reported at the root, /.
    const char* expected;
  } cases[] = {
      {"syntax error", R"({"objects": [ {"name": "A",, } ]})", "scenes/Demo.json: /: "},
      {"unknown field",
       R"({"objects": [{"name": "A", "components": [{"type": "DemoGreeter", "greting": "x"}]}]})",
       "scenes/Demo.json: /objects/0/components/0/greting: DemoGreeter has no field 'greting'"},
      {"dangling reference",
       R"({"objects": [{"name": "A", "components": [{"type": "DemoGreeter", "spawn": "Nope"}]}]})",
       "scenes/Demo.json: /objects/0/components/0/spawn: no template named 'Nope'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The copy has to come before the two writes: without an overwrite option it throws on a file
    // that already exists. The rest of the content stays as in the source tree, so the scene is
    // the one broken part.
    std::filesystem::copy(FPS_SOURCE_CONTENT, dir.path() / "content",
                          std::filesystem::copy_options::recursive);
    // Demo becomes the only scene in the build list, so the run loads it without a --scene option.
    dir.Write("content/build.json", R"({"scenes": ["Demo"]})");
    dir.Write("content/scenes/Demo.json", c.scene);
    const auto r =
        RunFpsgame(dir, "--headless --frames 5 --content " +
                            Quote((dir.path() / "content").string()) + " " + DataDir(dir));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr(c.expected));
  }
}

TEST(FpsgameCli, ScriptCallsDumpsAndQuits) {
  TempDir dir;
  // No --seconds or --frames bounds this run: the quit at 0.5 ends it, and the call at 9 is there
  // to show that nothing later is carried out.
  const auto script = dir.Write(
      "run.jsonl",
      R"({"at": 0.1, "call": {"object": "Greeter", "component": "DemoGreeter", "method": "Ping", "arg": "从脚本"}}
{"at": 0.2, "message": {"object": "Greeter", "method": "Ping", "value": "as the host"}}
{"at": 0.3, "dump": "object:Greeter/Spinner"}
{"at": 0.3, "dump": "scene"}
{"at": 0.5, "quit": true}
{"at": 9, "call": {"object": "Greeter", "component": "DemoGreeter", "method": "Ping", "arg": "too late"}}
)");
  const auto log = dir.path() / "game.log";
  const auto r = RunFpsgame(dir, "--headless --scene Demo --script " + Quote(script.string()) +
                                     " --log " + Quote(log.string()) + " " + DataDir(dir));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = testing_support::ReadFile(log);
  EXPECT_THAT(text, HasSubstr("demo: ping '从脚本'"));
  EXPECT_THAT(text, HasSubstr("demo: ping 'as the host'"));
  EXPECT_THAT(
      text,
      HasSubstr(
          R"(dump object:Greeter/Spinner {"active":true,"activeInHierarchy":true,"components":[{"degreesPerSecond":45.0)"));
  // HiddenGreeter is inactive, so this shows that the scene dump lists switched-off objects too.
  EXPECT_THAT(text,
              HasSubstr(R"({"active":false,"components":["DemoGreeter"],"path":"HiddenGreeter"})"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("too late")));
  EXPECT_EQ(text, r.out) << "the log file holds what the console showed";
}

// The boot screen's music is heard in a headless run's capture, from its first second on.
TEST(FpsgameCli, AudioCaptureHoldsTheBootMusic) {
  TempDir dir;
  const auto wav = dir.path() / "boot.wav";
  const auto r = RunFpsgame(dir, "--headless --scene 0 --seconds 2 --audio-capture " +
                                     Quote(wav.string()) + " " + DataDir(dir));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const audio::PcmData pcm = audio::LoadWavFile(wav);
  EXPECT_NEAR(pcm.lengthSeconds(), 2.0f, 0.1f);
  // A double, because the squares outgrow 32 bits: 1.5 s of 48000 Hz stereo at a level of 300 adds
  // up to 144000 * 90000, about 1.3e10.
  double sum = 0;
  // The channels are interleaved, so one second holds sampleRate * channels values. At 48000 Hz
  // stereo, half of that is 48000 values, or 24000 frames.
  const size_t from = static_cast<size_t>(pcm.sampleRate) * pcm.channels / 2;  // from 0.5 s
  for (size_t i = from; i < pcm.samples.size(); ++i)
    sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  // The root mean square must pass about 1 % of the 16-bit full scale, which a silent capture
  // cannot reach.
  EXPECT_GT(std::sqrt(sum / static_cast<double>(pcm.samples.size() - from)), 300);
}

// Asking for help is a success: the usage goes to stdout with code 0, while a refused argument is
// explained on stderr.
TEST(FpsgameCli, HelpPrintsUsage) {
  TempDir dir;
  const auto r = RunFpsgame(dir, "--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_THAT(r.out, HasSubstr("usage: fpsgame"));
}

}  // namespace

// What an attacker tried on the game: content, scripts and arguments that once crashed it,
// hung it, or loaded a silently different value. Each now ends with exit code 1 and one
// line naming the file and JSON path (or the argument), or runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/run_fpsgame.h"

using ::testing::HasSubstr;
using testing_support::Quote;
using testing_support::RunFpsgame;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

// The data folder lies in the test's TempDir, beside the content folder that RunContent writes. It
// holds store.sqlite, which the last test plants there before the run.
std::string DataDir(const TempDir& dir) {
  return "--data-dir " + Quote((dir.path() / "data").string());
}

// n must not be negative: the cast would turn it into a huge size and reserve would throw. Zero
// gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An object over a chain of `depth` more, each the only child of the one before.
std::string ChainedObject(int depth) {
  // A depth of 2 gives A over A over Leaf, so there are depth + 1 objects. Each step down costs
  // two levels of JSON nesting, one for the object and one for its children array.
  return Repeat(R"({"name": "A", "children": [)", depth) + R"({"name": "Leaf"})" +
         Repeat("]}", depth);
}
// Wraps the chain as a whole scene, which adds two more JSON levels. A depth of 30000 therefore
// nests 60003 deep and meets the parser's limit of 128 levels before objects are counted.
std::string ChildChain(int depth) {
  return R"({"objects": [)" + ChainedObject(depth) + "]}";
}

// One level scene and any other files, in a content folder of their own.
RunResult RunContent(const TempDir& dir, const std::string& scene,
                     const std::vector<std::pair<std::string, std::string>>& files = {},
                     const std::string& args = "--frames 5") {
  // These two files come first so that an entry in files can replace them, as the case with the
  // NUL in build.json does.
  dir.Write("content/build.json", R"({"scenes": ["Level"]})");
  dir.Write("content/scenes/Level.json", scene);
  for (const auto& [name, text] : files) dir.Write("content/" + name, text);
  // args must bring its own run length when it replaces the default, because nothing else here
  // ends the run.
  return RunFpsgame(dir, "--headless --host none " + args + " --content " +
                             Quote((dir.path() / "content").string()) + " " + DataDir(dir));
}

// Takes the component as raw JSON text and puts it where errors read /objects/0/components/0, the
// path the cases expect.
std::string Component(const std::string& component) {
  return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

// Asks for exactly 1, so a run that dies of a crash with another code does not pass as a refusal.
// Failures are reported from inside this helper, so callers set a SCOPED_TRACE to tell which case
// they belong to.
void ExpectOneLineError(const RunResult& r, const std::string& expected) {
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr(expected));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A number is refused at the first stage that cannot hold it. 1e400 does not fit a double, so the
// parser stops with the path /; 1e39 fits a double but not a float, so the error names the field.
// In the Ping and Pong pair, the error names Pong.json, whose reference closes the circle.
TEST(HostileContent, EachReproducerIsRefusedWithItsFileAndPath) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* label;
    std::string scene;
    // Extra files for the content folder. The template case needs one to get past the parser: the
    // scene nests 83 JSON levels and Deep.json 81, both under 128, but joined they make a chain of
    // 81 objects, over the limit of 64.
    Files files;
    const char* expected;
  } cases[] = {
      {"a template that names itself", R"({"objects": [{"template": "Loop"}]})",
       Files{{"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})"}},
       "templates/Loop.json: /children/0/template: template 'Loop' contains itself"},
      {"templates that name each other", R"({"objects": [{"template": "Ping"}]})",
       Files{{"templates/Ping.json", R"({"name": "Ping", "children": [{"template": "Pong"}]})"},
             {"templates/Pong.json", R"({"name": "Pong", "children": [{"template": "Ping"}]})"}},
       "templates/Pong.json: /children/0/template: template 'Ping' contains itself"},
      {"a floor of 1e9 units",
       Component(R"({"type": "StaticFloor", "size": [1e9, 1e9]})"),
       {},
       "scenes/Level.json: /objects/0/components/0/size: must be from 0 to 1000, got 1e+09"},
      {"a cell size of 1e-30",
       Component(R"({"type": "NavMeshSettings", "cellSize": 1e-30})"),
       {},
       "/objects/0/components/0/cellSize: must be from 0.05 to 10"},
      {"a pool of 1e8",
       Component(R"({"type": "InintManager", "initExampleObjPoolsize": 100000000})"),
       {},
       "/objects/0/components/0/initExampleObjPoolsize: must be from 0 to 500"},
      {"a particle burst of 1e8",
       Component(R"({"type": "ParticleEffect", "burstCount": 100000000})"),
       {},
       "/objects/0/components/0/burstCount: must be from 0 to 1000"},
      {"a float beyond the float range",
       Component(R"({"type": "ParticleEffect", "gravity": 1e39})"),
       {},
       "/objects/0/components/0/gravity: number out of range: 1e+39"},
      {"an integer at 2^64 - 1",
       Component(R"({"type": "Canvas", "sortingOrder": 18446744073709551615})"),
       {},
       "/objects/0/components/0/sortingOrder: integer out of 32-bit range: 18446744073709551615"},
      {"an enumeration value out of range",
       Component(R"({"type": "MeshRenderer", "shape": 99})"),
       {},
       "/objects/0/components/0/shape: 99 is not a member of MeshShape"},
      {"a negative size",
       Component(R"({"type": "BoxCollider", "size": [1, -2, 1]})"),
       {},
       "/objects/0/components/0/size: must be from 0 to 1000, got -2"},
      {"a negative speed",
       Component(R"({"type": "NavAgent", "speed": -3})"),
       {},
       "/objects/0/components/0/speed: must be from 0 to 1000, got -3"},
      {"a position far outside the world",
       R"({"objects": [{"name": "A", "position": [0, 0, 5e6]}]})",
       {},
       "/objects/0/position: must be from -1000 to 1000"},
      {"a number beyond double",
       Component(R"({"type": "NavAgent", "speed": 1e400})"),
       {},
       "scenes/Level.json: /: number overflow parsing '1e400'"},
      {"a chain of 30,000 children",
       ChildChain(30000),
       {},
       "scenes/Level.json: /: nested deeper than 128 levels"},
      {"objects nested past the limit through a template",
       R"({"objects": [)" + Repeat(R"({"name": "A", "children": [)", 40) +
           R"({"template": "Deep"})" + Repeat("]}", 40) + "]}",
       Files{{"templates/Deep.json", ChainedObject(40)}}, "objects nest deeper than 64 levels"},
      {"build.json with a NUL and garbage", R"({"objects": []})",
       Files{{"build.json", std::string(R"({"scenes": ["Level"]})") + '\0' + "garbage"}},
       "build.json: /: a NUL byte in the text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ExpectOneLineError(RunContent(dir, c.scene, c.files), c.expected);
  }
}

// Both values lie within their accepted ranges, 0 to 1000 and 0.05 to 10, so the content itself is
// not an error. Only their combination is too much, and the game goes on without the mesh.
TEST(HostileContent, ALevelTooLargeForItsNavigationGridRunsWithoutAMesh) {
  // 1000 units at 0.25 would be 4000 x 4000 cells: seconds and more than half a gigabyte.
  TempDir dir;
  const auto r = RunContent(dir, R"({"objects": [{"name": "Floor", "components": [
      {"type": "NavMeshSettings", "cellSize": 0.25}, {"type": "StaticFloor", "size": [1000, 1000]}]}]})");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The text stops before the third dimension, so the test does not depend on the number of
  // vertical cells.
  EXPECT_THAT(r.out, HasSubstr("nav: no navigation mesh (the level needs 4000 x 4000 x"));
}

TEST(HostileScripts, EachReproducerIsRefusedWithItsLine) {
  struct Case {
    const char* label;
    std::string script;
    const char* expected;
  } cases[] = {
      {"a line nested 300,000 deep",
       R"({"at": 0, "dump": )" + Repeat("[", 300000) + Repeat("]", 300000) + "}",
       "run.jsonl:1: not a JSON line (nested deeper than 128 levels)"},
      {"a number beyond double", "{\"at\": 0, \"quit\": true}\n{\"at\": 1e400, \"quit\": true}",
       "run.jsonl:2: not a JSON line (number overflow parsing '1e400')"},
      {"a NUL inside a line", std::string("{\"at\": 0, \"quit\": true}") + '\0' + "{}",
       "run.jsonl:1: not a JSON line (a NUL byte in the text)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The script must be written with its full length: one case holds a NUL, and text cut there
    // would look like a valid line.
    const auto script = dir.Write("run.jsonl", c.script);
    ExpectOneLineError(RunFpsgame(dir, "--headless --host none --scene 0 --script " +
                                           Quote(script.string()) + " " + DataDir(dir)),
                       c.expected);
  }
}

TEST(HostileArguments, EachReproducerNamesItsArgument) {
  TempDir dir;
  const std::string folder = Quote(dir.path().string());
  // 2147483648 is 2^31, one more than a signed 32-bit integer holds; the message has to repeat it
  // as typed, not wrapped to a negative number. The '' is a quoted empty argument, so the option
  // does get a value, an empty one.
  const char* cases[][2] = {
      {"--scene 2147483648", "--scene: no scene at build index 2147483648"},
      {"--data-dir ''", "--data-dir needs a path, got ''"},
      {"--log ''", "--log needs a path, got ''"},
      {"--content ''", "--content needs a path, got ''"},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args);
    // The valid --data-dir comes after the row's arguments, so an empty one must be refused in its
    // own right and not be covered up by the later value.
    ExpectOneLineError(RunFpsgame(dir, std::string("--headless --host none --frames 2 ") + args +
                                           " " + DataDir(dir)),
                       expected);
  }
  SCOPED_TRACE("--script FOLDER");
  // Kept out of the table because the expected text contains the temporary path, which is known
  // only at run time.
  ExpectOneLineError(
      RunFpsgame(dir, "--headless --host none --frames 2 --script " + folder + " " + DataDir(dir)),
      dir.path().string() + ": a folder, not a script");
}

TEST(HostileArguments, ALogThatCannotBeWrittenEndsTheRun) {
  // A full disk: every write to /dev/full fails. The script asks for a video, a host call.
  const char* cases[][2] = {
      {"--log /dev/full", "cannot write the log file /dev/full: No space left on device"},
      {"--host desktop --host-log /dev/full",
       "cannot write the host log /dev/full: No space left on device"},
  };
  // Opening /dev/full succeeds and only writing fails, unlike a path in a folder that does not
  // exist. However many writes fail, the helper accepts just one line of error.
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args);
    TempDir dir;
    // The request at 0.1 s gives the host log something to write, and the 3 seconds of the run
    // leave time for the failure to show.
    const auto script = dir.Write(
        "run.jsonl",
        R"({"at": 0.1, "call": {"object": "Probe", "component": "QVRewardProbe", "method": "RequestVideo"}})");
    // The row's arguments follow the --host none that RunContent puts first, so the second case
    // relies on the later --host desktop taking effect.
    ExpectOneLineError(
        RunContent(dir,
                   R"({"objects": [{"name": "Probe", "components": [{"type": "QVRewardProbe"}]}]})",
                   {}, std::string("--seconds 3 --script ") + Quote(script.string()) + " " + args),
        expected);
  }
}

TEST(HostileStore, AStoreFileThatIsNotADatabaseIsMovedAsideAndTheGameStarts) {
  TempDir dir;
  // Planted before the run, at the path where the game looks for its store under DataDir.
  dir.Write("data/store.sqlite", "not the settings at all\n");
  const auto r = RunFpsgame(dir, "--headless --host none --scene 0 --frames 3 " + DataDir(dir));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Only the start of the new name is checked, as what follows .broken- may differ from run to
  // run. The notice belongs on stdout with exit code 0, because the game recovers and plays on.
  EXPECT_THAT(r.out, HasSubstr("moved aside to " + (dir.path() / "data" / "store.sqlite").string() +
                               ".broken-"));
  EXPECT_THAT(r.out, HasSubstr("starting with a fresh store"));
}

}  // namespace

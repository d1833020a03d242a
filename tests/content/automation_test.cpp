// The automation script: timing, the built-in commands, and errors in scripts.

#include "platform/content/automation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <sstream>

#include "platform/content/content_library.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

// Runs script commands against a live engine and checks what they did through Counter's fields and
// the engine's log. The fixture registers both types, writes a small build into a temporary
// folder, installs the content library and then the automation, and loads the scene the commands
// act on. Tests either feed timed lines through Load and step frames, or hand one command straight
// to Run. A malformed line throws ScriptError while the script is read; a well-formed one that
// fails when it runs is logged with its line number.
class Counter final : public engine::Component {
 public:
  int count = 0;
  float scale = 1;
  void Add(int n) { count += n; }
  void Scale(float s) { scale = s; }
  void Reset() { count = 0; }
  void OnHostSays(const std::string& v) { LogLine("host said '" + v + "'"); }
  static void Register(engine::TypeRegistry& r) {
    r.Component<Counter>("Counter")
        .Field("count", &Counter::count)
        .Field("scale", &Counter::scale)
        .Method("Add", &Counter::Add)
        .Method("Scale", &Counter::Scale)
        .Method("Reset", &Counter::Reset)
        .Method("OnHostSays", &Counter::OnHostSays);
  }
};

class Record final : public engine::Asset {
 public:
  int Coin = 1000;
  std::string levelName;
  static void Register(engine::TypeRegistry& r) {
    r.Asset<Record>("Record").Field("Coin", &Record::Coin).Field("levelName", &Record::levelName);
  }
};

struct AutomationTest : ::testing::Test {
  // Declared before the engine, so the engine is destroyed first and the folder outlives it.
  testing_support::TempDir dir;
  engine::Engine e;
  engine::Automation* script = nullptr;
  void SetUp() override {
    Counter::Register(e.types());
    Record::Register(e.types());
    dir.Write("build.json", R"({"scenes": ["Main"]})");
    // Coin is left out, so the asset keeps the default of 1000 that the dump test expects.
    dir.Write("assets/Data.json", R"({"type": "Record", "levelName": "Game"})");
    dir.Write("scenes/Main.json", R"({"objects": [
      {"name": "Root", "children": [{"name": "Box", "components": [{"type": "Counter"}]}]},
      {"name": "Off", "active": false}]})");
    engine::ContentLibrary::Install(e, dir.path());
    script = &engine::Automation::Install(e);
    e.LoadSceneNow("Main");
  }
  // The name given here is the prefix of every script message, as in "test.jsonl:2: ...".
  void Load(const std::string& text) {
    std::istringstream in(text);
    script->Load(in, "test.jsonl");
  }
  // Looked up afresh on each call and not checked for null, so Root/Box must still exist with its
  // Counter.
  Counter* box() { return e.FindByPath("Root/Box")->GetComponent<Counter>(); }
};

TEST_F(AutomationTest, LinesRunWhenTheirTimeHasCome) {
  Load(
      R"({"at": 0.5, "call": {"object": "Root/Box", "component": "Counter", "method": "Add", "arg": 2}}
{"at": 0, "call": {"object": "Root/Box", "component": "Counter", "method": "Scale", "arg": 3}}
{"at": 1.0, "quit": true})");
  // The line for time 0 stands second in the script, yet it runs in this first frame: a later time
  // above it does not hold it back. The frame counts assume 1/60 s a frame, so 1 + 29 frames reach
  // 0.5 s and 30 more reach 1.0 s.
  e.RunFrames(1);
  EXPECT_FLOAT_EQ(box()->scale, 3) << "an integer feeds a float argument";
  EXPECT_EQ(box()->count, 0);
  e.RunFrames(29);
  EXPECT_EQ(box()->count, 2);
  EXPECT_FALSE(script->quitRequested());
  e.RunFrames(30);
  EXPECT_TRUE(script->quitRequested());
  EXPECT_TRUE(script->finished());
}

TEST_F(AutomationTest, MessagesAndDumps) {
  // A message finds its object by bare name, where a call gives the full path.
  script->Run(R"({"message": {"object": "Box", "method": "OnHostSays", "value": "你好"}})"_json);
  EXPECT_TRUE(e.log().Contains("host said '你好'"));
  script->Run(R"({"dump": "asset:Data"})"_json);
  EXPECT_TRUE(e.log().Contains(R"(dump asset:Data {"Coin":1000,"levelName":"Game"})"));
  script->Run(R"({"dump": "object:Root/Box"})"_json);
  EXPECT_TRUE(e.log().Contains(
      R"("components":[{"count":0,"enabled":true,"scale":1.0,"type":"Counter"}])"));
  script->Run(R"({"dump": "scene"})"_json);
  EXPECT_TRUE(e.log().Contains(R"({"active":false,"components":[],"path":"Off"})"));
  EXPECT_TRUE(e.log().Contains(R"({"active":true,"components":["Counter"],"path":"Root/Box"})"));
}

TEST_F(AutomationTest, ScriptErrorsNameTheLine) {
  auto error = [this](const std::string& text) {
    try {
      Load(text);
    } catch (const engine::ScriptError& err) {
      return std::string(err.what());
    }
    // An accepted script yields an empty text, which fails the substring checks below.
    return std::string();
  };
  // The first line is valid, so the 2 in the message shows that lines count from 1.
  EXPECT_THAT(error("{\"at\": 0, \"quit\": true}\nnot json"),
              HasSubstr("test.jsonl:2: not a JSON line"));
  EXPECT_THAT(error(R"({"quit": true})"),
              HasSubstr("test.jsonl:1: every line needs a number \"at\""));
  EXPECT_THAT(error(R"({"at": 1, "fly": true})"), HasSubstr("unknown command 'fly'"));
}

TEST_F(AutomationTest, CommandsThatNoLongerFitAreLoggedNotFatal) {
  // All three lines are well formed, so Load accepts them; the object, the argument's type and the
  // asset are only looked at when a line runs. Each failure leaves the following lines to run in
  // the same frame.
  Load(
      R"({"at": 0, "call": {"object": "Root/Nobody", "component": "Counter", "method": "Add", "arg": 1}}
{"at": 0, "call": {"object": "Root/Box", "component": "Counter", "method": "Add", "arg": "many"}}
{"at": 0, "dump": "asset:Missing"})");
  e.RunFrames(1);
  EXPECT_TRUE(e.log().Contains("test.jsonl:1: no object at path 'Root/Nobody'"));
  EXPECT_TRUE(e.log().Contains("test.jsonl:2: the method takes int"));
  EXPECT_TRUE(e.log().Contains("test.jsonl:3: no asset named 'Missing'"));
  EXPECT_EQ(box()->count, 0);
}

TEST_F(AutomationTest, ArgumentsBeyondTheirTypeAreLoggedNotWrapped) {
  // Cut to 32 bits, 4294967297 (2^32 + 1) would pass as 1 and 18446744073709551615 (2^64 - 1) as
  // -1. 1e39 lies above the largest float, about 3.4e38.
  Load(
      R"({"at": 0, "call": {"object": "Root/Box", "component": "Counter", "method": "Add", "arg": 4294967297}}
{"at": 0, "call": {"object": "Root/Box", "component": "Counter", "method": "Add", "arg": 18446744073709551615}}
{"at": 0, "call": {"object": "Root/Box", "component": "Counter", "method": "Scale", "arg": 1e39}})");
  e.RunFrames(1);
  EXPECT_TRUE(e.log().Contains("test.jsonl:1: integer out of 32-bit range: 4294967297"));
  EXPECT_TRUE(e.log().Contains("test.jsonl:2: integer out of 32-bit range: 18446744073709551615"));
  EXPECT_TRUE(e.log().Contains("test.jsonl:3: number out of range: 1e+39"));
  EXPECT_EQ(box()->count, 0);
  EXPECT_EQ(box()->scale, 1);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(AutomationTest, ALongScriptIsHeldCompactly) {
  // A bot's script of an hour runs to hundreds of thousands of lines.
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text +=
        R"({"at": 5, "call": {"object": "Root/Box", "component": "Counter", "method": "Add", "arg": 1}})"
        "\n";
  // Read after the text is built, so the text itself is not counted. The stream's copy inside Load
  // is freed before the second reading.
  const size_t before = mallinfo2().uordblks;
  Load(text);
  const double perLine = static_cast<double>(mallinfo2().uordblks - before) / 20000;
  EXPECT_LT(perLine, 300) << "bytes a line";
  // Six seconds at 60 frames a second, past the 5 s at which every line falls due.
  e.RunFrames(6 * 60);
  EXPECT_EQ(box()->count, 20000);
}
#endif

}  // namespace

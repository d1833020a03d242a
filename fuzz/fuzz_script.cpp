// The automation script parser and its commands: the input is a script, loaded into the
// running session of the shipped game (from the start menu) and run for a few frames, as
// a bot's scripts are. Screenshots are left out: a script may name any file to write,
// which a fuzzer should not.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/content/automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static app::Session& session = []() -> app::Session& {
    app::Session& s = fuzzing::SharedSession("Start");
    s.automation().AddCommand("screenshot", [](const engine::Json&) {});
    return s;
  }();
  engine::Engine& e = session.engine();
  try {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    session.automation().Load(script, "fuzz.jsonl");
  } catch (const std::exception&) {
    return 0;  // a script refused with its line and reason
  }
  for (int frame = 0; frame < 30; ++frame) e.RunFrame(e.options().fixedFrameDt);
  return 0;
}

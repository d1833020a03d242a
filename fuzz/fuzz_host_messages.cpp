// The host message path: what a hostile host activity can send. The input is UTF-16 code
// units as they cross the JNI boundary, split into messages at U+001E and into object,
// method and value at U+001F. Each field is converted as the bridge converts it, checked to
// round-trip, posted as the host posts (any thread, through the engine's queue), and
// delivered to the running start menu, reward receiver included.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "publisher/ads/qv_ad_manager.h"
#include "utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static app::Session& session = []() -> app::Session& {
    app::Session& s = fuzzing::SharedSession("Start");
    // A pending reward, so that the receiver exists and reward messages reach it.
    publisher::QVADManager::ShowVideo = [] {};
    return s;
  }();
  engine::Engine& e = session.engine();

  std::vector<uint16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  std::vector<std::string> fields{""};
  auto post = [&] {
    fields.resize(3);
    e.PostMessage({fields[0], fields[1], fields[2]});
    fields.assign(1, "");
  };
  std::vector<uint16_t> field;
  auto endField = [&] {
    std::string utf8 = engine::Utf16ToUtf8(field);
    // What crosses back to Java must come out as it went in.
    if (engine::Utf16ToUtf8(engine::Utf8ToUtf16(utf8)) != utf8) std::abort();
    (void)engine::Utf8ToModifiedUtf8(utf8);
    fields.back() = std::move(utf8);
    field.clear();
  };
  for (uint16_t u : units) {
    if (u == 0x1f) {
      endField();
      fields.emplace_back();
    } else if (u == 0x1e) {
      endField();
      post();
    } else {
      field.push_back(u);
    }
  }
  endField();
  post();
  try {
    e.RunFrame(e.options().fixedFrameDt);
  } catch (const std::exception&) {
    std::abort();  // a message from the host must never end the game
  }
  // Keep a reward pending for the next input.
  publisher::QVADManager::ShowVideo = [] {};
  return 0;
}

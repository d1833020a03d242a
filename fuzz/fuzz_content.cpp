// The content loader, as the game loads it: the first byte picks what the rest of the
// input becomes in a copy of the shipped content (0 a scene, 1 a template, 2 a data asset,
// 3 the build list), and the running session loads it as the game would (a scene load, a
// template placed, an asset looked up, a library opened) and runs a few frames. A refusal
// with a reason is the expected end; a crash, a sanitizer report, a hang or a leak is a
// fault.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/content/content_library.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  app::Session& session = fuzzing::SharedSession("Fuzz");
  engine::Engine& e = session.engine();
  const fs::path& content = fuzzing::Content();
  auto& library = *engine::ContentLibrary::Of(e);
  // Templates and assets are kept once loaded: each input gets a name of its own.
  static unsigned long serial = 0;
  const std::string name = "Fuzz" + std::to_string(++serial);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fs::path written;
  engine::SceneObject* placed = nullptr;
  try {
    switch (data[0] % 4) {
      case 0:
        fuzzing::WriteFile(written = content / "scenes" / "Fuzz.json", text);
        e.LoadSceneNow("Fuzz");
        break;
      case 1:
        fuzzing::WriteFile(written = content / "templates" / (name + ".json"), text);
        if (const engine::Template* t = library.FindTemplate(name)) placed = &e.Instantiate(*t);
        break;
      case 2:
        fuzzing::WriteFile(written = content / "assets" / (name + ".json"), text);
        library.FindAsset(name);
        break;
      default: {
        const fs::path root = fuzzing::Scratch() / "build-list";
        fuzzing::WriteFile(root / "build.json", text);
        engine::ContentLibrary opened(e, root);
        for (int i = 0; i < opened.SceneCount(); ++i) opened.BuildIndexOf(opened.SceneName(i));
        break;
      }
    }
    for (int frame = 0; frame < 5; ++frame) e.RunFrame(e.options().fixedFrameDt);
    // The copy goes, so that copies of earlier inputs do not pile up in the scene.
    if (placed) {
      placed->Destroy();
      e.RunFrame(e.options().fixedFrameDt);
    }
  } catch (const std::exception&) {
    // Refused with a reason: what the game does with bad content.
  }
  if (!written.empty() && written.filename() != "Fuzz.json") fs::remove(written);
  return 0;
}

// Out of memory inside the frame loop ends the run with its one line and exit code 1,
// even when tearing the engine down would need memory too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/run.h"
#include "app/session.h"
#include "support/temp_dir.h"

namespace {

// Memory runs out in a frame, and is still short while the engine is torn down.
class ShortOfMemory final : public engine::Component {
 public:
  void OnEveryFrame() override { throw std::bad_alloc(); }
  void OnDestroyed() override { throw std::bad_alloc(); }
  static void Register(engine::TypeRegistry& r) { r.Component<ShortOfMemory>("ShortOfMemory"); }
};

TEST(OutOfMemory, InTheFrameLoopEndsWithItsLineNotAnAbort) {
  testing_support::TempDir dir;
  dir.Write("content/build.json", R"({"scenes": ["Empty", "Short"]})");
  dir.Write("content/scenes/Empty.json", R"({"objects": []})");
  dir.Write("content/scenes/Short.json",
            R"({"objects": [{"name": "A", "components": [{"type": "ShortOfMemory"}]}]})");
  EXPECT_EXIT(
      {
        int code = 0;
        {
          app::Options options;
          options.headless = true;
          options.host = "none";
          options.scene = "Empty";
          options.frames = 10;
          options.contentDir = dir.path() / "content";
          options.dataDir = dir.path() / "data";
          app::Session session(options);
          ShortOfMemory::Register(session.engine().types());
          session.engine().LoadSceneNow("Short");
          code = app::RunReported(session);
        }
        std::exit(code);
      },
      ::testing::ExitedWithCode(1), "fpsgame: out of memory");
}

}  // namespace

// Module boundaries: game and publisher folders include only public engine headers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "include_check.h"
#include "support/temp_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ModuleBoundaries, GameAndPublisherFoldersIncludeOnlyPublicEngineHeaders) {
  // Runs on the real source tree. When it fails, the matcher prints the offending entries, each
  // with its file and line.
  EXPECT_THAT(boundaries::NonPublicEngineIncludes(FPS_SOURCE_DIR, boundaries::kGameFolders),
              IsEmpty());
}

TEST(ModuleBoundaries, TheCheckNamesEachViolation) {
  // A small tree with one clean file and one bad one. The public header exists on disk because the
  // check looks for it there, and empty files are enough since only their paths matter.
  testing_support::TempDir root;
  root.Write("platform/physics/physics_world.h", "");
  root.Write("platform/physics/internal/bullet_bridge.h", "");
  root.Write("game/good.cpp",
             "#include \"platform/physics/physics_world.h\"\n#include <vector>\n#include "
             "\"game/good.h\"\n");
  root.Write("enemies/bad.cpp",
             "// one of each\n"
             "#include \"platform/physics/internal/bullet_bridge.h\"\n"
             "  #  include \"platform/physics/missing.h\"\n"
             "#include \"../platform/physics/physics_world.h\"\n"
             "#include \"internal/bullet_bridge.h\"\n");
  root.Write("platform/physics/collider.cpp",
             "#include \"internal/bullet_bridge.h\"\n");  // not checked
  // ElementsAre fixes the order too: entries come out in line order within a file.
  EXPECT_THAT(
      boundaries::NonPublicEngineIncludes(root.path(), boundaries::kGameFolders),
      ElementsAre(
          "enemies/bad.cpp:2: #include \"platform/physics/internal/bullet_bridge.h\": a "
          "module's internal header",
          "enemies/bad.cpp:3: #include \"platform/physics/missing.h\": no such engine header",
          "enemies/bad.cpp:4: #include \"../platform/physics/physics_world.h\": a relative "
          "path into the engine",
          "enemies/bad.cpp:5: #include \"internal/bullet_bridge.h\": a module's internal "
          "header"));
}

}  // namespace

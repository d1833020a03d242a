#pragma once
// The options of a headless, in-process run of the shipped content without a host, as
// fpsgame runs it, with its settings store in `dataDir`. The test's target defines
// FPS_SOURCE_CONTENT, the content folder of the source tree.

#include <filesystem>
#include <string>
#include <utility>

#include "app/options.h"

namespace testing_support {

inline app::Options ShippedOptions(std::string scene, std::filesystem::path dataDir) {
  app::Options options;
  options.headless = true;
  options.host = "none";
  options.scene = std::move(scene);
  options.contentDir = FPS_SOURCE_CONTENT;
  options.dataDir = std::move(dataDir);
  return options;
}

}  // namespace testing_support

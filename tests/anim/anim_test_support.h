#pragma once
// A throw-away content folder and an engine with the animation module, for the tests of
// platform/anim.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/anim/anim_module.h"
#include "platform/content/content_library.h"
#include "platform/core/engine.h"

namespace anim_test {

// A content folder under the test temp directory, unique per test and process.
class TempContent {
 public:
  TempContent() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("anim_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "assets");
    Write("build.json", R"({"scenes": ["Empty"]})");
    Write("scenes/Empty.json", R"({"objects": []})");
  }
  ~TempContent() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  void Asset(const std::string& name, const std::string& json) const {
    Write("assets/" + name + ".json", json);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// An engine with the animation types and system, reading a TempContent folder.
struct AnimWorld {
  explicit AnimWorld(const std::filesystem::path& contentRoot) {
    engine::RegisterAnimTypes(engine.types());
    engine::InstallAnimation(engine);
    library = &engine::ContentLibrary::Install(engine, contentRoot);
  }
  engine::Engine engine;
  engine::ContentLibrary* library = nullptr;
};

// Loading the asset `json` fails with an error naming assets/Bad.json, `where` and `reason`.
inline void ExpectAssetFails(const std::string& json, const std::string& where,
                             const std::string& reason) {
  TempContent content;
  content.Asset("Bad", json);
  AnimWorld world(content.root());
  try {
    world.library->FindAsset("Bad");
    ADD_FAILURE() << "loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("assets/Bad.json: " + where), std::string::npos) << what;
    EXPECT_NE(what.find(reason), std::string::npos) << what;
  }
}

}  // namespace anim_test

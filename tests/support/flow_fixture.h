#pragma once
// A headless engine for the game-flow and publisher-interface tests: the types of the
// user interface, audio, render data, ads, publisher interface, the ad registry and its
// triggers, and game flow; a content folder of the test's own (or the shipped one); a
// persistent store in a folder that survives a "restart" (a new engine); a host that
// records every call; the automation commands (click, drag, ...).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_module.h"
#include "platform/audio/audio_source.h"
#include "platform/content/automation.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/host/host.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_module.h"
#include "publisher/ads/ad_dispatch_module.h"
#include "publisher/ads/ads_module.h"
#include "publisher/ui/publisher_ui_module.h"
#include "support/temp_dir.h"
#include "tests/support/recording_host.h"

namespace testing_support {

class FlowFixture : public ::testing::Test {
 protected:
  ~FlowFixture() override { engine_.reset(); }

  // A content folder under the test's folder: the build list and each scene's object list.
  std::filesystem::path WriteContent(
      const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::string build = R"({"scenes": [)";
    for (size_t i = 0; i < scenes.size(); ++i) {
      build += (i ? ", \"" : "\"") + scenes[i].first + "\"";
      dir.Write("content/scenes/" + scenes[i].first + ".json",
                "{\"objects\": " + scenes[i].second + "}");
    }
    dir.Write("content/build.json", build + "]}");
    return dir.path() / "content";
  }
  // Writes content/assets/<name>.json.
  void WriteAsset(const std::string& name, const std::string& json) {
    dir.Write("content/assets/" + name + ".json", json);
  }

  // A new engine on the same store folder (a restart of the game when one ran before).
  engine::Engine& Start(const std::filesystem::path& contentRoot) {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    engine::RegisterCoreTypes(e.types());
    ui::RegisterUiTypes(e.types());
    audio::RegisterAudioTypes(e.types());
    render::RegisterRenderTypes(e.types());
    publisher::RegisterAdsTypes(e.types());
    publisher::RegisterPublisherUiTypes(e.types());
    publisher::RegisterAdDispatchTypes(e.types());
    game::RegisterGameTypes(e.types());
    engine::ContentLibrary::Install(e, contentRoot);
    engine::KeyValueStore::Install(e, dir.path() / "data");
    engine::Host::Install(e, std::make_unique<RecordingHost>(calls, &hostFails));
    script_ = &engine::Automation::Install(e);
    input::InstallInput(e);
    ui::InstallUi(e);
    return e;
  }
  engine::Engine& e() { return *engine_; }
  void Frames(int n = 1) { engine_->RunFrames(n); }
  // One automation line, as a script would run it ({"click": "Canvas/Button"}).
  void Run(const std::string& line) { script_->Run(engine::Json::parse(line)); }

  template <class T>
  T* Get(const std::string& path) {
    engine::SceneObject* o = engine_->FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Shown(const std::string& path) {
    engine::SceneObject* o = engine_->FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
  int ObjectsNamed(const std::string& name) const {
    int n = 0;
    for (engine::SceneObject* o : engine_->AllObjects()) n += o->name() == name;
    return n;
  }
  // Each call as "Method(arg, arg)".
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> texts;
    for (const HostCall& c : std::exchange(calls, {})) texts.push_back(c.Text());
    return texts;
  }
  // The log lines that start with `prefix`.
  std::vector<std::string> LogLines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : engine_->log().captured())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  TempDir dir;
  std::vector<HostCall> calls;
  bool hostFails = false;  // the recorder reports every call failed

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Automation* script_ = nullptr;
};

}  // namespace testing_support

#pragma once
// An engine with the ads types, the fixture content (tests/publisher/fixtures/content), a
// persistent store in a folder of the test's own, and a host that records every call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/host/host.h"
#include "platform/store/key_value_store.h"
#include "publisher/ads/ads_module.h"
#include "tests/support/recording_host.h"

namespace adstest {

using testing_support::HostCall;
using testing_support::RecordingHost;

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("ads-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
  }
  ~AdsTest() override {
    engine_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  // A new engine on the same store folder: a restart of the game. `host` null: the
  // recording host; otherwise the given bridge.
  engine::Engine& Start(std::unique_ptr<engine::HostBridge> host = nullptr) {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    engine::RegisterCoreTypes(e.types());
    publisher::RegisterAdsTypes(e.types());
    engine::ContentLibrary::Install(e, std::filesystem::path(FPS_ADS_FIXTURES) / "content");
    engine::KeyValueStore::Install(e, dataDir_);
    engine::Host::Install(e, host ? std::move(host) : std::make_unique<RecordingHost>(calls));
    return e;
  }
  engine::Engine& e() { return *engine_; }
  void Frame() { engine_->RunFrame(engine_->options().fixedFrameDt); }
  std::vector<HostCall> TakeCalls() {
    std::vector<HostCall> out;
    out.swap(calls);
    return out;
  }
  int ObjectsNamed(const std::string& name) const {
    int n = 0;
    for (engine::SceneObject* o : engine_->AllObjects()) n += o->name() == name;
    return n;
  }

  std::vector<HostCall> calls;

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace adstest

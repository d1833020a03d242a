#include "app/modules.h"

#include "app/demo_components.h"
#include "app/input_demo.h"
#include "character/character_module.h"
#include "controls/controls_module.h"
#include "demo/demo_module.h"
#include "enemies/enemies_module.h"
#include "enemies/fps_collsion_event.h"
#include "game/game_module.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/application.h"
#include "platform/core/camera.h"
#include "platform/host/desktop_host.h"
#ifndef __ANDROID__
#include "platform/host/desktop_jvm.h"
#endif
#include "platform/host/host.h"
#include "platform/host/host_call_log.h"
#include "platform/host/jni_host.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_module.h"
#include "platform/render/screen_capture.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_module.h"
#include "publisher/ads/ad_dispatch_module.h"
#include "publisher/ads/ads_module.h"
#include "publisher/ui/publisher_ui_module.h"
#include "weapons/weapons_module.h"

namespace app {

namespace {
// The stand-in host at the desk: it logs each call and grants rewarded videos after
// --auto-reward S (default 1 s in the window, never in headless runs unless given).
std::unique_ptr<engine::HostBridge> MakeDesktopHost(engine::Engine& engine,
                                                    const Options& options) {
  std::optional<double> rewardAfter = options.autoReward;
  if (!rewardAfter && !options.headless) rewardAfter = 1.0;
  auto desktop = std::make_unique<engine::DesktopHost>(engine.log(), engine::Host::PostTo(engine),
                                                       rewardAfter);
  // How a publisher's host would answer the service elements' setting requests.
  desktop->SetSettingAnswers(engine::DesktopHost::LoadSettingAnswers(
      options.contentDir / engine::DesktopHost::kAnswersFile));
  return desktop;
}

// The host of a run without --host: the activity that hosts the game on Android, the
// desktop stand-in elsewhere.
std::unique_ptr<engine::HostBridge> MakeDefaultHost(engine::Engine& engine,
                                                    const Options& options) {
#ifdef __ANDROID__
  (void)options;
  return engine::MakeAndroidHost(engine::Host::PostTo(engine));
#else
  return MakeDesktopHost(engine, options);
#endif
}

// --host desktop (the default off Android), jvm or none; --host-log FILE around whichever
// it is.
void InstallHost(engine::Engine& engine, const Options& options) {
  std::unique_ptr<engine::HostBridge> bridge;
  try {
    if (options.host == "none") {
      bridge = engine::MakeNoHost();
    } else if (options.host == "jvm") {
#ifdef __ANDROID__
      throw std::runtime_error("the desktop JVM stand-in is not part of an Android build");
#else
      bridge = engine::DesktopJvm::MakeHost(engine::Host::PostTo(engine));
#endif
    } else if (options.host == "desktop") {
      bridge = MakeDesktopHost(engine, options);
    } else {
      bridge = MakeDefaultHost(engine, options);
    }
    if (options.hostLog)
      bridge = std::make_unique<engine::HostCallLog>(
          std::move(bridge), *options.hostLog,
          [&engine] { return engine.time().realtimeSinceStartup; });
  } catch (const std::exception& e) {
    throw UsageError(std::string("--host: ") + e.what());
  }
  engine::Host::Install(engine, std::move(bridge));
  engine::AddHostCommand(engine);
}
}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
  engine::RegisterCoreTypes(registry);
  engine::RegisterAnimTypes(registry);
  RegisterDemoTypes(registry);
  game::RegisterGameTypes(registry);
  enemies::RegisterEnemyTypes(registry);
  input::RegisterInputTypes(registry);
  ui::RegisterUiTypes(registry);
  DemoInputLogger::Register(registry);
  publisher::RegisterAdsTypes(registry);
  publisher::RegisterPublisherUiTypes(registry);
  publisher::RegisterAdDispatchTypes(registry);
  render::RegisterRenderTypes(registry);
  audio::RegisterAudioTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  nav::RegisterNavTypes(registry);
  character::RegisterCharacterTypes(registry);
  weapons::RegisterWeaponTypes(registry);
  enemies::FPSCollsionEvent::Register(registry);
  demo::RegisterDemoUtilityTypes(registry);
  controls::RegisterControlTypes(registry);
}

void InstallSystems(engine::Engine& engine, const Options& options) {
  physics::PhysicsWorld::Install(engine);
  nav::NavWorld::Install(engine);
  engine::InstallAnimation(engine);
  // The frame calls systems in the order of platform/core/system_order.h, not in this
  // order; the user interface needs input installed first (it routes input's pointers).
  input::InstallInput(engine);
  if (options.touchUi) input::InputSystem::Of(engine)->RequestTouchControls();
  ui::InstallUi(engine);

  InstallHost(engine, options);
  render::InstallRenderData(engine);
  for (const auto& [at, file] : options.screenshots)
    render::ScreenCapture::Of(engine)->CaptureAt(at, file);
  audio::InstallAudio(engine);
  if (options.audioCapture) {
    try {
      audio::AudioSystem::Of(engine)->StartCapture(*options.audioCapture);
    } catch (const audio::AudioError& e) {
      throw UsageError(std::string("--audio-capture: ") + e.what());
    }
  }
  engine::Application::Install(
      engine, options.dataDir ? *options.dataDir : engine::KeyValueStore::DefaultDataDir());
}

}  // namespace app

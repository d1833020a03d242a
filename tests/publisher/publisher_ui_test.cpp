// The boot canvas and the background music over fixture scenes: the minimum loading time
// with fast, slow and failing loads, the bar, the information panel, a second canvas from
// a reloaded first scene, the stored music choice across restarts and the volume widget.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "publisher/ui/qv_bgm_manager.h"
#include "publisher/ui/qv_canvas_controller.h"
#include "support/flow_fixture.h"

namespace {

using publisher::QV_BgmManager;
using publisher::QV_CanvasController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kCanvas = R"(
  {"name": "QV_Canvas", "components": [{"type": "Canvas", "sortingOrder": 32767},
     {"type": "QV_CanvasController", "HomePanel": "QV_Canvas/Home", "LoadingPanel": "QV_Canvas/Loading",
      "PausePanel": "QV_Canvas/Pause", "StartButton": "QV_Canvas/Home/Start", "LoadingSlider": "QV_Canvas/Loading/Bar",
      "_infoText": "QV_Canvas/Pause/Info"}],
   "children": [
     {"name": "Home", "active": false, "components": [{"type": "LayoutRect"}], "children": [
       {"name": "Start", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]}]},
     {"name": "Loading", "components": [{"type": "LayoutRect"}], "children": [
       {"name": "Bar", "components": [{"type": "LayoutRect"}, {"type": "Slider"}]}]},
     {"name": "Pause", "components": [{"type": "LayoutRect"}], "children": [
       {"name": "Info", "components": [{"type": "LayoutRect"}, {"type": "TextLabel"}]}]}]})";

constexpr const char* kMusic = R"(
  {"name": "QV_BGM Manager", "components": [{"type": "AudioSource", "loop": true, "volume": 0.3},
                                            {"type": "QV_BgmManager", "_backGroundMusic": "Tune"}]})";

constexpr const char* kWidget = R"(
  {"name": "Settings", "components": [{"type": "Canvas"},
     {"type": "QV_MusicSetting", "_BGMController": "Settings/Toggle", "_volumeValue": "Settings/Label",
      "_volumeSlider": "Settings/Slider"}],
   "children": [
     {"name": "Toggle", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Toggle"}]},
     {"name": "Label", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "none"}]},
     {"name": "Slider", "components": [{"type": "LayoutRect"}, {"type": "Slider", "value": 0.5}]}]})";

// Silence, a tenth of a second unless told otherwise: 16-bit mono PCM at 8 kHz.
std::string SilentWav(uint32_t samples = 800) {
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t bytes = samples * 2;
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
         u32(16000) + u16(2) + u16(16) + "data" + u32(bytes) + std::string(bytes, '\0');
}

class BootCanvasTest : public testing_support::FlowFixture {
 protected:
  // Boot (index 0) with the canvas, the music and its widget, Next (index 1) and a scene
  // with only the widget; then the first start of the game, up to its first frame.
  void Boot(const std::string& next = R"([{"name": "NextRoot"}])") {
    dir.Write("content/sounds/tune.wav", SilentWav());
    WriteAsset("Tune", R"({"type": "AudioClip", "file": "sounds/tune.wav"})");
    content_ =
        WriteContent({{"Boot", std::string("[") + kCanvas + "," + kMusic + "," + kWidget + "]"},
                      {"Next", next},
                      {"Widget", std::string("[") + kWidget + "]"}});
    Restart();
    Frames(1);
  }
  // A new engine on the same store with the boot scene loaded; no frame has run yet.
  void Restart() {
    Start(content_);
    e().LoadSceneNow("Boot");
  }
  QV_CanvasController& canvas() { return *QV_CanvasController::Instance(); }
  audio::AudioSource& music() { return *QV_BgmManager::Instance()->_aud; }
  std::string Info() { return Get<ui::TextLabel>("QV_Canvas/Pause/Info")->text; }
  engine::KeyValueStore& store() { return *engine::KeyValueStore::Of(e()); }
  void PressStart() { Get<ui::Button>("QV_Canvas/Home/Start")->Press(); }

  // Runs frames until the information panel shows; the frames it took.
  int UntilInformation(int limit = 600) {
    int n = 0;
    while (!Shown("QV_Canvas/Pause") && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }

  std::filesystem::path content_;
};

TEST_F(BootCanvasTest, FirstFrameRegistersTheCanvasKeepsItAliveAndShowsOnlyHome) {
  Boot();
  ASSERT_NE(QV_CanvasController::Instance(), nullptr);
  EXPECT_TRUE(canvas().object().scene()->isPersistent());
  EXPECT_TRUE(Shown("QV_Canvas/Home"));
  EXPECT_FALSE(Shown("QV_Canvas/Loading"));
  EXPECT_FALSE(Shown("QV_Canvas/Pause"));
  EXPECT_FALSE(Get<ui::Slider>("QV_Canvas/Loading/Bar")->interactable);
}

TEST_F(BootCanvasTest, AFastLoadIsHeldStillUnderTheLoadingPanelForTheRestOfTheMinimumTime) {
  Boot();
  e().SetSimulatedLoadSeconds(0.5);
  const double pressedAt = e().time().realtimeSinceStartup;
  PressStart();
  EXPECT_FALSE(Shown("QV_Canvas/Home"));
  EXPECT_TRUE(Shown("QV_Canvas/Loading"));

  while (e().activeScene()->name() == "Boot") Frames(1);
  const double loadedAt = e().time().realtimeSinceStartup;
  EXPECT_NEAR(loadedAt - pressedAt, 0.5, 0.05);
  Frames(1);
  // The next scene is active, held still, still covered.
  EXPECT_EQ(e().timeScale(), 0);
  EXPECT_TRUE(Shown("QV_Canvas/Loading"));
  // The bar keeps what the load showed and fills with the rest of the wait.
  ui::Slider& bar = *Get<ui::Slider>("QV_Canvas/Loading/Bar");
  EXPECT_GT(bar.value(), 0.8f);
  EXPECT_LT(bar.value(), 1);
  const double scaledBefore = e().time().time;

  UntilInformation();
  EXPECT_NEAR(e().time().realtimeSinceStartup - pressedAt, 2.0, 0.05);
  EXPECT_NEAR(e().time().time, scaledBefore, 1e-9);  // scaled time stood still meanwhile
  EXPECT_EQ(e().timeScale(), 1);
  EXPECT_FALSE(Shown("QV_Canvas/Loading"));
  EXPECT_EQ(Info(), "进入游戏");
  EXPECT_EQ(bar.value(), 1);
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowVIVO()"));
  EXPECT_EQ(e().activeScene()->name(), "Next");
}

// The shipped loads finish within a frame: the bar then fills with the minimum wait,
// about half way at half of it, never full before the end.
TEST_F(BootCanvasTest, AnInstantLoadFillsTheBarOverTheMinimumTime) {
  Boot();
  const double pressedAt = e().time().realtimeSinceStartup;
  PressStart();
  ui::Slider& bar = *Get<ui::Slider>("QV_Canvas/Loading/Bar");
  float last = 0;
  while (!Shown("QV_Canvas/Pause") && e().time().realtimeSinceStartup - pressedAt < 3) {
    Frames(1);
    const double share = (e().time().realtimeSinceStartup - pressedAt) / 2.0;
    if (Shown("QV_Canvas/Pause")) break;
    EXPECT_GE(bar.value(), last);
    if (share > 0.1 && share < 0.9) {
      EXPECT_NEAR(bar.value(), share, 0.05) << share;
    }
    last = bar.value();
  }
  EXPECT_LT(last, 1);
  EXPECT_EQ(bar.value(), 1);
  EXPECT_NEAR(e().time().realtimeSinceStartup - pressedAt, 2.0, 0.05);
}

TEST_F(BootCanvasTest, ALoadLongerThanTheMinimumGetsNoExtraWait) {
  Boot();
  e().SetSimulatedLoadSeconds(3);
  const double pressedAt = e().time().realtimeSinceStartup;
  PressStart();
  bool stopped = false;
  while (!Shown("QV_Canvas/Pause") && e().time().realtimeSinceStartup - pressedAt < 10) {
    Frames(1);
    stopped = stopped || e().timeScale() == 0;
  }
  EXPECT_FALSE(stopped);
  EXPECT_NEAR(e().time().realtimeSinceStartup - pressedAt, 3.0, 0.05);
  EXPECT_EQ(Info(), "进入游戏");
}

TEST_F(BootCanvasTest, TheBarFollowsProgressBelowNineTenthsAndShowsFullFromThere) {
  Boot();
  e().SetSimulatedLoadSeconds(1);
  PressStart();
  ui::Slider& bar = *Get<ui::Slider>("QV_Canvas/Loading/Bar");
  // Someone else holds the activation back, so the load waits at 0.9.
  canvas().async->allowSceneActivation = false;
  float lastProgress = 0;
  for (int i = 0; i < 120; ++i) {
    lastProgress = canvas().async->progress();
    Frames(1);
    if (lastProgress < 0.9f)
      EXPECT_FLOAT_EQ(bar.value(), lastProgress) << i;
    else
      EXPECT_EQ(bar.value(), 1) << i;
  }
  EXPECT_EQ(lastProgress, 0.9f);
  EXPECT_FALSE(canvas().async->isDone());
  canvas().async->allowSceneActivation = true;
  EXPECT_LT(UntilInformation(), 200);
}

TEST_F(BootCanvasTest, AFailedLoadBringsTheHomePanelBackInsteadOfEnteringTheGame) {
  Boot(R"([{"name": "Broken", "components": [{"type": "NoSuchComponent"}]}])");
  PressStart();
  Frames(200);
  EXPECT_EQ(e().activeScene()->name(), "Boot");
  EXPECT_TRUE(Shown("QV_Canvas/Home"));
  EXPECT_FALSE(Shown("QV_Canvas/Loading"));
  EXPECT_FALSE(Shown("QV_Canvas/Pause"));
  EXPECT_EQ(e().timeScale(), 1);
  EXPECT_THAT(TakeCalls(), IsEmpty());
  EXPECT_EQ(LogLines("scene load failed").size(), 1u);
}

TEST_F(BootCanvasTest, TheShowInformationEventRequestsThePairThenShowsTheText) {
  Boot();
  QV_CanvasController::ShowPausePanel.Raise("继续游戏");
  EXPECT_TRUE(Shown("QV_Canvas/Pause"));
  EXPECT_EQ(Info(), "继续游戏");
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowVIVO()"));
  QV_CanvasController::ALL_QV_Panel_Close.Raise();
  EXPECT_FALSE(Shown("QV_Canvas/Pause"));
  EXPECT_FALSE(Shown("QV_Canvas/Home"));
}

TEST_F(BootCanvasTest, ASecondCanvasFromTheReloadedFirstSceneClosesTheFirstsPanelsAndGoes) {
  Boot();
  PressStart();
  UntilInformation();
  ASSERT_EQ(Info(), "进入游戏");
  QV_CanvasController* first = &canvas();
  audio::AudioSource* firstMusic = &music();

  e().LoadSceneNow("Boot");
  EXPECT_EQ(ObjectsNamed("QV_Canvas"), 2);
  Frames(1);  // the copy's first frame, and its destruction at the end of it
  EXPECT_EQ(ObjectsNamed("QV_Canvas"), 1);
  EXPECT_EQ(ObjectsNamed("QV_BGM Manager"), 1);
  EXPECT_EQ(QV_CanvasController::Instance(), first);
  EXPECT_EQ(&music(), firstMusic);
  EXPECT_TRUE(firstMusic->isPlaying());
  EXPECT_FALSE(first->PausePanel->activeSelf());
  EXPECT_FALSE(first->HomePanel->activeSelf());
  EXPECT_FALSE(first->LoadingPanel->activeSelf());

  // Only the first canvas answers the events from now on.
  QV_CanvasController::ShowPausePanel.Raise("继续游戏");
  EXPECT_TRUE(first->PausePanel->activeSelf());
}

TEST_F(BootCanvasTest, MusicPlaysItsClipOnAndTheWidgetShowsTheStoredDefaults) {
  Boot();
  ASSERT_NE(QV_BgmManager::Instance(), nullptr);
  EXPECT_TRUE(QV_BgmManager::Instance()->object().scene()->isPersistent());
  EXPECT_EQ(music().clip, QV_BgmManager::Instance()->_backGroundMusic);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_THAT(LogLines("BGM"), ElementsAre("BGM 开启"));  // setting up the widget switched nothing
  EXPECT_EQ(store().GetInt("BGM_TYPE", -1), 1);
  EXPECT_TRUE(Get<ui::Toggle>("Settings/Toggle")->isOn());
  EXPECT_EQ(Get<ui::Slider>("Settings/Slider")->maxValue(), 10);
  EXPECT_EQ(Get<ui::Slider>("Settings/Slider")->value(), 6);
  EXPECT_EQ(Get<ui::TextLabel>("Settings/Label")->text, "音量：6");
  EXPECT_FLOAT_EQ(music().volume, 0.6f);
  EXPECT_THAT(LogLines("BGM"), ElementsAre("BGM 开启"));
}

TEST_F(BootCanvasTest, MusicTurnedOffStaysOffAtTheNextStart) {
  Boot();
  Get<ui::Toggle>("Settings/Toggle")->SetIsOn(false);
  EXPECT_EQ(store().GetInt("BGM_TYPE", -1), 0);
  EXPECT_TRUE(music().isPaused());
  EXPECT_EQ(LogLines("BGM").back(), "BGM 关闭");

  Restart();
  Frames(1);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_FALSE(Get<ui::Toggle>("Settings/Toggle")->isOn());
  EXPECT_THAT(LogLines("BGM"), ElementsAre("BGM 关闭"));

  Get<ui::Toggle>("Settings/Toggle")->SetIsOn(true);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(store().GetInt("BGM_TYPE", -1), 1);
}

TEST_F(BootCanvasTest, TheVolumeSliderStoresAndShowsWholeStepsAndSetsTheExactVolume) {
  Boot();
  Get<ui::Slider>("Settings/Slider")->SetValue(7.6f);
  EXPECT_EQ(Get<ui::TextLabel>("Settings/Label")->text, "音量：7");
  EXPECT_EQ(store().GetInt("BGM_VOLUME_TYPE", -1), 7);
  EXPECT_FLOAT_EQ(music().volume, 0.76f);

  Restart();
  EXPECT_FLOAT_EQ(music().volume, 0.3f);  // the content's volume until a widget starts
  Frames(1);
  EXPECT_EQ(Get<ui::Slider>("Settings/Slider")->value(), 7);
  EXPECT_FLOAT_EQ(music().volume, 0.7f);
}

TEST_F(BootCanvasTest, AWidgetWithoutAMusicManagerDoesNothing) {
  Boot();
  store().DeleteKey("BGM_VOLUME_TYPE");
  Start(content_).LoadSceneNow("Widget");
  Frames(2);
  ASSERT_EQ(QV_BgmManager::Instance(), nullptr);
  Get<ui::Slider>("Settings/Slider")->SetValue(9);
  Get<ui::Toggle>("Settings/Toggle")->SetIsOn(true);
  EXPECT_EQ(Get<ui::TextLabel>("Settings/Label")->text, "none");
  EXPECT_FALSE(store().HasKey("BGM_VOLUME_TYPE"));
  EXPECT_THAT(LogLines("BGM"), IsEmpty());
}

// The set-up steps that the editor runs when the components are first added: the boot
// canvas draws and catches pointers above the game's canvases, and the music manager's
// own audio source loops and plays on under the listener pause.
class SetUpSteps : public testing_support::FlowFixture {};

TEST_F(SetUpSteps, TheCanvasGoesOnTopAndTheMusicPlaysOnUnderTheListenerPause) {
  dir.Write("content/sounds/tune.wav", SilentWav(8000));  // one second
  WriteAsset("Tune", R"({"type": "AudioClip", "file": "sounds/tune.wav"})");
  constexpr const char* kFullScreen =
      R"({"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
  Start(WriteContent({{"Fresh", std::string(R"([
    {"name": "Canvas", "components": [{"type": "Canvas"}, )") +
                                    kFullScreen +
                                    R"(, {"type": "Image"}, {"type": "QV_CanvasController"}]},
    {"name": "GameCanvas", "components": [{"type": "Canvas", "sortingOrder": 100}, )" +
                                    kFullScreen + R"(, {"type": "Image"}]},
    {"name": "Music", "position": [1, 2, 3], "rotation": [0, 30, 0], "scale": [2, 2, 2],
     "components": [{"type": "QV_BgmManager", "_backGroundMusic": "Tune"}]}])"}}));
  audio::InstallAudio(e());
  e().LoadSceneNow("Fresh");

  auto* canvas = e().Find("Canvas")->GetComponent<QV_CanvasController>();
  ASSERT_TRUE(e().Invoke(*canvas, "SetUp"));
  EXPECT_EQ(canvas->object().name(), "QV_Canvas");
  EXPECT_EQ(canvas->object().GetComponent<ui::Canvas>()->sortingOrder, 32767);
  const ui::Graphic* hit = ui::UiSystem::Of(e())->Raycast({10, 10});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->object().name(), "QV_Canvas") << "a press lands on the boot canvas";

  engine::SceneObject& music = *e().Find("Music");
  auto* manager = music.GetComponent<QV_BgmManager>();
  ASSERT_TRUE(e().Invoke(*manager, "SetUp"));
  ASSERT_TRUE(e().Invoke(*manager, "SetUp"));  // a second run adds nothing
  EXPECT_EQ(music.name(), "QV_BGM Manager");
  EXPECT_EQ(music.transform().localPosition(), engine::Vec3(0));
  EXPECT_EQ(music.transform().localScale(), engine::Vec3(1));
  EXPECT_NEAR(glm::angle(music.transform().localRotation()), 0, 1e-6);
  int sources = 0;
  for (const auto& c : music.components())
    sources += c->type() && c->type()->name() == "AudioSource";
  EXPECT_EQ(sources, 1);
  audio::AudioSource* source = music.GetComponent<audio::AudioSource>();
  ASSERT_EQ(manager->_aud.Get(), source);

  Frames(1);  // the manager's first frame starts the stored choice: on
  ASSERT_TRUE(source->isPlaying());
  Frames(12);
  audio::AudioSystem::Of(e())->SetListenerPaused(true);  // as a pause screen does
  const float pausedAt = source->playbackTime();
  Frames(30);
  EXPECT_NEAR(source->playbackTime() - pausedAt, 0.5f, 0.05f) << "plays on under the pause";
  Frames(60);  // past the end of the one-second clip
  EXPECT_TRUE(source->isPlaying()) << "loops";
}

}  // namespace

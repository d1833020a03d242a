#pragma once
// Background music: one process-wide manager that loops the music, survives scene
// loads and keeps the on/off choice in the persistent store; and the settings widget
// (an on/off toggle and a volume slider with an optional label) that drives it.

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio
namespace ui {
class Slider;
class TextLabel;
class Toggle;
}  // namespace ui

namespace publisher {

class QV_BgmManager final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_BGM Manager";
  static constexpr const char* BGM_TYPE = "BGM_TYPE";                // 1 on, 0 off; absent: on
  static constexpr const char* BGM_VOLUME_TYPE = "BGM_VOLUME_TYPE";  // 0 to 10; absent: 6
  static constexpr int kDefaultOn = 1;
  static constexpr int kDefaultVolume = 6;

  // The registered manager of the running engine; the events' handlers belong to it too.
  static QV_BgmManager* Instance() { return Registration::Get(); }
  static inline const engine::EngineEvent<> BGM_ON;
  static inline const engine::EngineEvent<> BGM_OFF;

  engine::Ref<audio::AudioSource> _aud;
  audio::AudioClip* _backGroundMusic = nullptr;

  void BGM_Play();
  void BGM_Stop();
  // Set-up step: resets the local pose, names the object "QV_BGM Manager", adds a
  // looping audio source that keeps playing while the listener is paused.
  void SetUp();

  // The stored choices (defaults when there is no store or no value).
  static int StoredOnOff(engine::Engine& engine);
  static int StoredVolume(engine::Engine& engine);
  // Writes one setting; a store that refuses the write is logged and the game goes on
  // with the value in effect for this run.
  static void StoreSetting(engine::Engine& engine, const char* key, int value);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  using Registration = engine::SingleInstance<QV_BgmManager>;
  engine::EventHandle onHandle_;
  engine::EventHandle offHandle_;
};

class QV_MusicSetting final : public engine::Component {
 public:
  engine::Ref<ui::Toggle> _BGMController;
  engine::Ref<ui::TextLabel> _volumeValue;  // may be empty
  engine::Ref<ui::Slider> _volumeSlider;

  // Applies the slider's volume to the music and stores it.
  void BGM_Volume_Setting();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
};

}  // namespace publisher

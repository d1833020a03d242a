/*
 * Plays the background music and connects it to its settings widget. On/off changes travel as the
 * static events BGM_ON and BGM_OFF, whose handlers in the manager store the choice and then resume
 * or pause the source. Volume takes a direct path: the widget stores it and writes it to the
 * manager's audio source. The manager does not read the stored volume itself, so that value takes
 * effect when a widget with a slider runs its first frame. The widget needs a registered manager
 * by then, or it connects nothing.
 */
#include "publisher/ui/qv_bgm_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/codec.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace publisher {

void QV_BgmManager::Register(engine::TypeRegistry& registry) {
  registry.Component<QV_BgmManager>("QV_BgmManager")
      .Field("_aud", &QV_BgmManager::_aud)
      .Field("_backGroundMusic", &QV_BgmManager::_backGroundMusic)
      .Method("BGM_Play", &QV_BgmManager::BGM_Play)
      .Method("BGM_Stop", &QV_BgmManager::BGM_Stop)
      .Method("SetUp", &QV_BgmManager::SetUp);
}

int QV_BgmManager::StoredOnOff(engine::Engine& engine) {
  engine::KeyValueStore* store = engine::KeyValueStore::Of(engine);
  return store ? store->GetInt(BGM_TYPE, kDefaultOn) : kDefaultOn;
}

int QV_BgmManager::StoredVolume(engine::Engine& engine) {
  engine::KeyValueStore* store = engine::KeyValueStore::Of(engine);
  return store ? store->GetInt(BGM_VOLUME_TYPE, kDefaultVolume) : kDefaultVolume;
}

void QV_BgmManager::StoreSetting(engine::Engine& engine, const char* key, int value) {
  if (engine::KeyValueStore* store = engine::KeyValueStore::Of(engine)) {
    try {
      store->SetInt(key, value);
    } catch (const std::exception& e) {
      engine.log().Write(std::string("BGM: ") + key + " 未保存: " + e.what());
    }
  }
}

void QV_BgmManager::OnCreated() {
  // Replaces whatever content put in _aud with the source on this object, or with nothing if it
  // has none.
  _aud = object().GetComponent<audio::AudioSource>();
  onHandle_ = BGM_ON.Add([this] { BGM_Play(); });
  offHandle_ = BGM_OFF.Add([this] { BGM_Stop(); });
  if (Registration::Claim(*this)) object().KeepAlive();  // a copy destroys itself
}

void QV_BgmManager::OnFirstFrame() {
  // A copy from a reloaded first scene is on its way out: it must not start a second
  // music loop for the frame it has left.
  if (!Registration::IsRegistered(*this)) return;
  if (_backGroundMusic && _aud) _aud->clip = _backGroundMusic;
  // Only 1 counts as on. Raising the event goes through BGM_Play or BGM_Stop, which also writes
  // the choice back, so an absent setting is stored as 1 after the first start.
  if (StoredOnOff(engine()) == 1)
    BGM_ON.Raise();
  else
    BGM_OFF.Raise();
}

void QV_BgmManager::OnDestroyed() {
  // The handlers capture this and the events are static, so they must not stay registered after
  // the component is gone.
  BGM_ON.Remove(onHandle_);
  BGM_OFF.Remove(offHandle_);
  Registration::Release(*this);
}

void QV_BgmManager::BGM_Play() {
  LogLine("BGM 开启");
  StoreSetting(engine(), BGM_TYPE, 1);
  if (audio::AudioSource* a = _aud.Get()) {
    // A paused source is resumed and a playing one is left alone, so a repeated BGM_ON does not
    // restart the music.
    if (a->isPaused())
      a->UnPause();
    else if (!a->isPlaying())
      a->Play();
  }
}

void QV_BgmManager::BGM_Stop() {
  LogLine("BGM 关闭");
  StoreSetting(engine(), BGM_TYPE, 0);
  // Pausing rather than stopping lets BGM_Play continue through its UnPause branch.
  if (audio::AudioSource* a = _aud.Get()) a->Pause();
}

void QV_BgmManager::SetUp() {
  engine::Transform& t = transform();
  t.SetLocalPosition(engine::Vec3(0));
  t.SetLocalScale(engine::Vec3(1));
  t.SetLocalRotation(engine::Identity());
  if (object().name() != kObjectName) object().SetName(kObjectName);
  audio::AudioSource* a = object().GetComponent<audio::AudioSource>();
  // An existing source is reused, so running the set-up again does not add a second one.
  if (!a) a = object().AddComponent<audio::AudioSource>();
  _aud = a;
  a->loop = true;
  a->ignoreListenerPause = true;
}

void QV_MusicSetting::Register(engine::TypeRegistry& registry) {
  registry.Component<QV_MusicSetting>("QV_MusicSetting")
      .Field("_BGMController", &QV_MusicSetting::_BGMController)
      .Field("_volumeValue", &QV_MusicSetting::_volumeValue)
      .Field("_volumeSlider", &QV_MusicSetting::_volumeSlider)
      .Method("BGM_Volume_Setting", &QV_MusicSetting::BGM_Volume_Setting);
}

void QV_MusicSetting::OnFirstFrame() {
  if (!QV_BgmManager::Instance()) return;  // no music here: the widget stays inert
  ui::Toggle* toggle = _BGMController.Get();
  ui::Slider* slider = _volumeSlider.Get();
  // Shown as stored before any handler exists, so setting up does not switch the music.
  if (toggle) toggle->SetIsOnWithoutNotify(QV_BgmManager::StoredOnOff(engine()) == 1);
  if (slider) {
    // The range comes before the value, so a stored volume of 0 to 10 lies within it when it is
    // set.
    slider->SetMaxValue(10);
    slider->SetValueWithoutNotify(static_cast<float>(QV_BgmManager::StoredVolume(engine())));
  }
  // The handler holds a Ref and checks it on each change, since the slider may outlive this
  // component.
  engine::Ref<QV_MusicSetting> self = this;
  if (slider)
    slider->valueChanged.Add([self](float) {
      if (QV_MusicSetting* s = self.Get()) s->BGM_Volume_Setting();
    });
  if (toggle)
    toggle->valueChanged.Add([](bool on) {
      if (!QV_BgmManager::Instance()) return;
      if (on)
        QV_BgmManager::BGM_ON.Raise();
      else
        QV_BgmManager::BGM_OFF.Raise();
    });
  // The slider was set without notifying, so its handler has not run; this call brings the stored
  // volume to the label and the audio source.
  BGM_Volume_Setting();
}

void QV_MusicSetting::BGM_Volume_Setting() {
  QV_BgmManager* music = QV_BgmManager::Instance();
  ui::Slider* slider = _volumeSlider.Get();
  // Without a slider nothing is stored or applied, and the source keeps its own volume.
  if (!music || !slider) return;
  const float value = slider->value();
  const int v = static_cast<int>(value);  // truncated: 7.6 shows and stores 7
  QV_BgmManager::StoreSetting(engine(), QV_BgmManager::BGM_VOLUME_TYPE, v);
  if (ui::TextLabel* label = _volumeValue.Get()) label->text = "音量：" + std::to_string(v);
  // Uses the untruncated value: at 7.6 the source plays at 0.76, while the stored 7 gives 0.7 when
  // it is next loaded.
  if (audio::AudioSource* a = music->_aud.Get()) a->volume = value / 10.0f;
}

}  // namespace publisher

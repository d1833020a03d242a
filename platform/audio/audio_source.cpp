/*
 * Connects a component to a voice in the audio system. The source registers itself when created,
 * gets a voice the first time Play has readable samples, and from then on forwards pause, resume,
 * stop and queries by voice number, with 0 meaning no voice. When the engine has a system, the
 * voice holds the playing state; the local flags answer only when there is none. Destruction gives
 * the voice back and ends the registration.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/content/content_library.h"
#include "platform/core/codec.h"

namespace audio {

AudioSystem* AudioSource::audioSystem() const {
  return AudioSystem::Of(engine());
}

void AudioSource::OnCreated() {
  if (AudioSystem* s = audioSystem()) s->Register(*this);
}

void AudioSource::OnEnabled() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnDestroyed() {
  if (AudioSystem* s = audioSystem()) {
    if (voice_) s->DestroyVoice(voice_);
    s->Unregister(*this);
  }
  // Cleared so that later calls see no voice rather than a number the system has dropped.
  voice_ = 0;
}

void AudioSource::Play() {
  if (!clip) return;
  AudioSystem* s = audioSystem();
  if (!s) {
    playing_ = true;
    paused_ = false;
    return;
  }
  const engine::ContentLibrary* content = engine::ContentLibrary::Of(engine());
  std::string error;
  // Without a content library, file names are resolved against the working directory.
  auto pcm = clip->Samples(content ? content->root() : std::filesystem::path("."), &error);
  if (!pcm) {
    // The clip remembers its failure; say so once per source and clip.
    if (reportedClip_ != clip)
      LogLine("audio clip " + clip->assetName() + " cannot play: " + error);
    reportedClip_ = clip;
    return;
  }
  // The voice is kept between plays, so playing again restarts the sound instead of layering a
  // second copy.
  if (!voice_) voice_ = s->CreateVoice();
  // Volume and loop must reach the voice before it starts, since the regular update comes only at
  // the end of the frame.
  ApplyParameters();
  s->Play(voice_, pcm, ignoreListenerPause);
}

void AudioSource::Pause() {
  if (AudioSystem* s = audioSystem(); s && voice_) s->Pause(voice_);
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  if (AudioSystem* s = audioSystem(); s && voice_) s->Resume(voice_, ignoreListenerPause);
  paused_ = false;
}

void AudioSource::Stop() {
  if (AudioSystem* s = audioSystem(); s && voice_) s->Stop(voice_);
  playing_ = paused_ = false;
}

bool AudioSource::isPlaying() const {
  // A voice held by the listener's pause also reports Playing, so this stays true while the
  // listener is paused.
  if (AudioSystem* s = audioSystem(); s && voice_) return s->State(voice_) == VoiceState::Playing;
  return audioSystem() ? false : playing_ && !paused_;
}

bool AudioSource::isPaused() const {
  if (AudioSystem* s = audioSystem(); s && voice_) return s->State(voice_) == VoiceState::Paused;
  return audioSystem() ? false : playing_ && paused_;
}

float AudioSource::playbackTime() const {
  if (AudioSystem* s = audioSystem(); s && voice_) return s->PlaybackTime(voice_);
  return 0;
}

void AudioSource::ApplyParameters() {
  if (AudioSystem* s = audioSystem(); s && voice_) s->SetParameters(voice_, volume, loop);
}

void AudioSource::Register(engine::TypeRegistry& registry) {
  registry.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnEnable", &AudioSource::playOnEnable)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop);
}

void RegisterAudioTypes(engine::TypeRegistry& registry) {
  // Goes on only for the first registration under this name, so a repeated call does not register
  // the types again.
  if (!registry.FirstRegistration("audio")) return;
  AudioClip::Register(registry);
  AudioSource::Register(registry);
}

void InstallAudio(engine::Engine& engine) {
  // Install returns the engine's existing system if it has one, so a second call adds nothing.
  AudioSystem::Install(engine);
}

}  // namespace audio

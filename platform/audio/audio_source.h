#pragma once
// Plays a clip on its object: loop, volume, play, pause, stop, the playing flag, and
// whether it keeps playing while the listener is paused (music under a pause panel).
// A source whose object is hidden stops. Fields written directly (volume, loop) reach
// the output at the end of the frame.
//
// Without an AudioSystem in the engine a source keeps its state by itself, without
// sound and without ever reaching the end of its clip.

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace audio {

class AudioSystem;

class AudioSource final : public engine::Component {
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1;  // 0 to 1
  bool playOnEnable = false;
  bool ignoreListenerPause = false;

  // From the start of `clip`; nothing without a clip (or with a clip that cannot be read,
  // which is logged once).
  void Play();
  // Keeps the position; UnPause goes on from there.
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip.
  float playbackTime() const;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class AudioSystem;
  void ApplyParameters();
  AudioSystem* audioSystem() const;

  int voice_ = 0;
  // State of a source without a system.
  bool playing_ = false;
  bool paused_ = false;
  const AudioClip* reportedClip_ = nullptr;
};

// The types and the system of the audio module.
void RegisterAudioTypes(engine::TypeRegistry& registry);
// Installs the AudioSystem (silent headless).
void InstallAudio(engine::Engine& engine);

}  // namespace audio

#pragma once
// The audio output on OpenAL Soft: one device and context, the listener (volume and
// pause) and the voices that AudioSource components play through.
//
// A voice's state and position are the engine's own, moved on at the end of every frame
// by the frame's real time, so a clip ends at the same frame in every run, heard or not.
// The mix follows the voices only while someone listens: the window's sound device, or a
// capture of a headless run. Headless runs never open a sound device; their output is
// OpenAL Soft's loopback device, mixed only while a capture records it, so a headless
// frame pays for no mixing. The window opens the default device; when none opens the
// system logs that once and goes on the same silent way, and the game does not notice.
//
// Listener pause holds every playing voice except those that ignore it; a voice that
// is asked to play while the listener is paused waits for the listener. A held voice
// counts as playing: it goes on by itself when the listener resumes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace audio {

class AudioSource;

enum class VoiceState { Stopped, Playing, Paused };

class AudioSystem final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Audio; }
  enum class Output { Device, Silent };

  explicit AudioSystem(engine::Engine& engine);
  ~AudioSystem() override;
  static AudioSystem* Of(engine::Engine& engine) { return engine.Service<AudioSystem>(); }
  // Silent output when the engine is headless, else the default device (silent when
  // none opens). Throws AudioError only when OpenAL cannot mix at all.
  static AudioSystem& Install(engine::Engine& engine);

  Output output() const;

  // Mixes the silent output from now on into a WAV file (16-bit stereo, 44100 Hz), so that
  // a headless run's sound can be checked: voices already playing are heard from where
  // they are, and a frame with nothing playing adds its share of silence. The file is complete once
  // capture stops (StopCapture or the system's end). Throws AudioError when the file cannot be
  // written or the output is a sound device; a write that fails later is logged and ends the
  // capture.
  void StartCapture(const std::filesystem::path& file);
  void StopCapture();
  bool capturing() const;
  // Frames the silent output has mixed (for a capture) since the system started.
  int64_t mixedFrames() const;

  void SetListenerPaused(bool paused);
  bool listenerPaused() const { return listenerPaused_; }
  void SetListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }

  // ---- voices, for AudioSource ----
  int CreateVoice();
  void DestroyVoice(int voice);
  // Starts `pcm` from the beginning (held when the listener is paused and the voice
  // does not ignore that).
  void Play(int voice, const std::shared_ptr<const PcmData>& pcm, bool ignoreListenerPause);
  void Pause(int voice);
  void Resume(int voice, bool ignoreListenerPause);
  void Stop(int voice);
  void SetParameters(int voice, float volume, bool loop);
  VoiceState State(int voice) const;
  // Seconds played of the voice's clip.
  float PlaybackTime(int voice) const;

  // AudioSource components register while they exist, so their fields reach OpenAL.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);

  // Pushes changed source fields to their voices, moves the voices on by the frame's real
  // time and mixes that time into a capture when one records.
  void EndOfFrame() override;

 private:
  struct Impl;
  engine::Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::vector<engine::Ref<AudioSource>> sources_;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1;
  double lastAdvanceTime_ = 0;
  double pendingFrames_ = 0;  // real time not yet a whole mixed frame
};

}  // namespace audio

#pragma once
// A script of plays, pauses, a listener pause and a loop turned off, and what the game
// sees of its sources frame by frame: the audio tests run it on every output.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace testing_support {

// A tone at 22050 Hz, so every clip is resampled to the output's rate.
inline audio::PcmData Tone(float seconds) {
  audio::PcmData pcm;
  pcm.sampleRate = 22050;
  const auto n = static_cast<size_t>(seconds * static_cast<float>(pcm.sampleRate));
  for (size_t i = 0; i < n; ++i)
    pcm.samples.push_back(static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05)));
  return pcm;
}

// What the game sees of three sources over two seconds of frames, under one script of
// plays, pauses, a listener pause and a loop turned off; on a sound device (an engine that
// is not headless), or headless with a capture mixing it all or with nothing mixing. Each
// line is one frame: playing and paused flags, then milliseconds into the clip.
struct AudioTimeline {
  std::vector<std::string> frames;
  int64_t mixedFrames = 0;
  audio::AudioSystem::Output output = audio::AudioSystem::Output::Silent;
};

inline AudioTimeline RunAudioScript(engine::EngineOptions options,
                                    const std::filesystem::path* capture) {
  engine::Engine engine(options);
  audio::RegisterAudioTypes(engine.types());
  audio::InstallAudio(engine);
  audio::AudioSystem& system = *audio::AudioSystem::Of(engine);
  if (capture) system.StartCapture(*capture);
  auto clip = audio::AudioClip::FromPcm("tone", Tone(0.5f));
  auto source = [&](bool loop) {
    auto* s = engine.CreateObject("Speaker").AddComponent<audio::AudioSource>();
    s->clip = clip.get();
    s->loop = loop;
    return s;
  };
  audio::AudioSource* once = source(false);
  audio::AudioSource* looped = source(true);
  audio::AudioSource* late = source(false);
  AudioTimeline t;
  for (int frame = 0; frame < 120; ++frame) {
    switch (frame) {
      case 0:
        once->Play();
        looped->Play();
        break;
      case 10:
        looped->Pause();
        break;
      case 15:
        once->Play();  // again, from the start
        break;
      case 20:
        looped->UnPause();
        break;
      case 40:
        system.SetListenerPaused(true);
        late->Play();  // waits for the listener
        break;
      case 55:
        system.SetListenerPaused(false);
        break;
      case 70:
        looped->loop = false;
        break;
    }
    engine.RunFrames(1);
    std::string line;
    for (const audio::AudioSource* s : {once, looped, late})
      line += std::to_string(s->isPlaying()) + std::to_string(s->isPaused()) + " " +
              std::to_string(std::lround(s->playbackTime() * 1000)) + " ";
    t.frames.push_back(line);
  }
  t.mixedFrames = system.mixedFrames();
  t.output = system.output();
  return t;
}

}  // namespace testing_support

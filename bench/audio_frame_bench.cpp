// A headless frame with the shipped music looping, next to raw OpenAL Soft mixing the same
// frame, in one run:
//   Audio/Frame          a headless engine frame (1/60 s) whose AudioSystem plays the music
//                        with nobody recording: the voice moves on, nothing mixes
//   Audio/FrameCaptured  the same frame with a capture recording: the frame mixes its
//                        1/60 s, as every headless frame with music did before the output
//                        mixed for a capture alone
//   Audio/FrameSilent    the same frame with the music stopped
//   Audio/RawMix         raw OpenAL Soft: a loopback device rendering 1/60 s of the same
//                        samples looping
// After the benchmarks it prints each frame against the raw mix.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "times_reporter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;

const audio::PcmData& Music() {
  static const audio::PcmData music =
      audio::LoadWavFile(std::filesystem::path(FPS_BENCH_CONTENT_DIR) / "sounds" / "music.wav");
  return music;
}

// A headless engine with the audio system and one looping source holding the music.
struct MusicFrame {
  MusicFrame() : e(engine::EngineOptions{true, 1.0f / 60, 1}) {
    audio::RegisterAudioTypes(e.types());
    audio::InstallAudio(e);
    clip = audio::AudioClip::FromPcm("music", Music());
    source = e.CreateObject("Music").AddComponent<audio::AudioSource>();
    source->clip = clip.get();
    source->loop = true;
    source->Play();
    e.RunFrames(10);
  }
  engine::Engine e;
  std::unique_ptr<audio::AudioClip> clip;
  audio::AudioSource* source = nullptr;
};

void Frame(benchmark::State& state) {
  MusicFrame f;
  for (auto _ : state) f.e.RunFrame(1.0 / 60);
  if (!f.source->isPlaying()) state.SkipWithError("the music stopped");
  if (audio::AudioSystem::Of(f.e)->mixedFrames() != 0) state.SkipWithError("the frame mixed");
}

void FrameCaptured(benchmark::State& state) {
  MusicFrame f;
  audio::AudioSystem& system = *audio::AudioSystem::Of(f.e);
  system.StartCapture("/dev/null");
  const int64_t before = system.mixedFrames();
  for (auto _ : state) f.e.RunFrame(1.0 / 60);
  if (system.mixedFrames() == before) state.SkipWithError("the capture mixed nothing");
}

void FrameSilent(benchmark::State& state) {
  MusicFrame f;
  f.source->Stop();
  for (auto _ : state) f.e.RunFrame(1.0 / 60);
}

// OpenAL Soft by itself: a loopback device of the silent output's format, the music in one
// buffer on one looping source, 1/60 s rendered per iteration.
void RawMix(benchmark::State& state) {
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!device || !render) {
    state.SkipWithError("no loopback device");
    return;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               kRate,
                               0};
  ALCcontext* previous = alcGetCurrentContext();
  ALCcontext* context = alcCreateContext(device, attributes);
  alcMakeContextCurrent(context);
  const audio::PcmData& music = Music();
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, music.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               music.samples.data(), static_cast<ALsizei>(music.samples.size() * sizeof(int16_t)),
               music.sampleRate);
  alGenSources(1, &source);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, AL_TRUE);
  alSourcePlay(source);
  std::vector<int16_t> out(static_cast<size_t>(kFrameSamples) * 2);
  for (auto _ : state) {
    render(device, out.data(), kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(previous);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

BENCHMARK(Frame)->Name("Audio/Frame");
BENCHMARK(FrameCaptured)->Name("Audio/FrameCaptured");
BENCHMARK(FrameSilent)->Name("Audio/FrameSilent");
BENCHMARK(RawMix)->Name("Audio/RawMix");

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithSummary(argc, argv, [](bench::Times& times) {
    const double raw = times["Audio/RawMix"];
    if (raw <= 0) return;
    std::printf(
        "frame / raw mix of 1/60 s: with music %.3f, with music captured %.2f, silent %.3f\n",
        times["Audio/Frame"] / raw, times["Audio/FrameCaptured"] / raw,
        times["Audio/FrameSilent"] / raw);
  });
}

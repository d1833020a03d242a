#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "platform/audio/audio_source.h"

namespace audio {
namespace {

constexpr int kSilentRate = 44100;

struct DeviceCloser {
  void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
struct ContextDestroyer {
  void operator()(ALCcontext* c) const {
    if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
    alcDestroyContext(c);
  }
};
using DevicePtr = std::unique_ptr<ALCdevice, DeviceCloser>;
using ContextPtr = std::unique_ptr<ALCcontext, ContextDestroyer>;

// One OpenAL name (source or buffer), deleted with its owner.
template <void (*Delete)(ALsizei, const ALuint*)>
class AlName {
 public:
  AlName() = default;
  explicit AlName(ALuint name) : name_(name) {}
  AlName(AlName&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
  AlName& operator=(AlName&& o) noexcept {
    if (this != &o) {
      Reset();
      name_ = std::exchange(o.name_, 0);
    }
    return *this;
  }
  ~AlName() { Reset(); }
  ALuint get() const { return name_; }
  void Reset() {
    if (name_) Delete(1, &name_);
    name_ = 0;
  }

 private:
  ALuint name_ = 0;
};
void DeleteSources(ALsizei n, const ALuint* names) {
  alDeleteSources(n, names);
}
void DeleteBuffers(ALsizei n, const ALuint* names) {
  alDeleteBuffers(n, names);
}
using SourceName = AlName<DeleteSources>;
using BufferName = AlName<DeleteBuffers>;

}  // namespace

// A WAV file that grows as samples come: the header's sizes are written again when it is
// closed, so the file is whole once the writer goes.
class WavWriter {
 public:
  WavWriter(const std::filesystem::path& path, int rate, int channels)
      : out_(path, std::ios::binary | std::ios::trunc), rate_(rate), channels_(channels) {
    if (!out_) throw AudioError("cannot write the audio capture " + path.string());
    WriteHeader();
  }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() {
    if (!out_) return;
    out_.seekp(0);
    WriteHeader();
  }
  // False when the file could not take them (a full disk).
  bool Append(const int16_t* samples, size_t count) {
    out_.write(reinterpret_cast<const char*>(samples),
               static_cast<std::streamsize>(count * sizeof(int16_t)));
    dataBytes_ += count * sizeof(int16_t);
    return static_cast<bool>(out_);
  }

 private:
  void U32(uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out_.write(b, 4);
  }
  void U16(uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out_.write(b, 2);
  }
  void WriteHeader() {
    const auto data = static_cast<uint32_t>(std::min<size_t>(dataBytes_, 0xFFFFFFFFu - 36));
    out_.write("RIFF", 4);
    U32(36 + data);
    out_.write("WAVEfmt ", 8);
    U32(16);
    U16(1);  // PCM
    U16(static_cast<uint16_t>(channels_));
    U32(static_cast<uint32_t>(rate_));
    U32(static_cast<uint32_t>(rate_ * channels_ * 2));
    U16(static_cast<uint16_t>(channels_ * 2));
    U16(16);
    out_.write("data", 4);
    U32(data);
  }

  std::ofstream out_;
  int rate_;
  int channels_;
  size_t dataBytes_ = 0;
};

struct AudioSystem::Impl {
  // A voice as the game sees it. Its state and position live here and move on the
  // engine's clock, whether or not anything mixes it; the OpenAL source only follows
  // while a mixer listens (a sound device, or a capture of the silent output).
  struct Voice {
    SourceName source;
    std::shared_ptr<const PcmData> pcm;  // the clip's samples; null before the first play
    enum class Run { Initial, Playing, Paused, Stopped } run = Run::Initial;
    bool heldByListener = false;  // paused by the listener, goes on with it
    bool loop = false;
    float volume = 1;
    // Where the voice is, in units of 1 / (clip rate * mix rate) seconds: whole mixed
    // frames at any clip rate add up exactly, as the mixer's own position does.
    int64_t position = 0;

    int64_t length() const {
      return pcm && pcm->channels > 0
                 ? static_cast<int64_t>(pcm->samples.size() / static_cast<size_t>(pcm->channels)) *
                       kSilentRate
                 : 0;
    }
    bool advancing() const { return run == Run::Playing && !heldByListener; }
  };

  Output output = Output::Silent;
  // Declared before the names so that they go first and the context last.
  DevicePtr device;
  ContextPtr context;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<int16_t> mixScratch;
  std::unique_ptr<WavWriter> capture;
  int64_t mixedFrames = 0;
  // One buffer per clip's samples; the key keeps the samples (and so the key) alive.
  std::map<std::shared_ptr<const PcmData>, BufferName> buffers;
  std::map<int, Voice> voices;
  int nextVoice = 1;

  ~Impl() {
    voices.clear();
    buffers.clear();
    context.reset();
    device.reset();
  }

  // A sound device plays whatever its sources do; the silent output is mixed only into a
  // capture. Otherwise nobody hears the voices, and they cost their clock alone.
  bool mixing() const { return output == Output::Device || capture != nullptr; }

  bool OpenDevice() {
    device.reset(alcOpenDevice(nullptr));
    if (!device) return false;
    context.reset(alcCreateContext(device.get(), nullptr));
    if (!context) {
      device.reset();
      return false;
    }
    output = Output::Device;
    return true;
  }

  bool OpenSilent(std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      why = "OpenAL has no loopback output";
      return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples) {
      why = "OpenAL's loopback functions are missing";
      return false;
    }
    device.reset(openLoopback(nullptr));
    if (!device) {
      why = "the loopback device did not open";
      return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kSilentRate,
                                 0};
    context.reset(alcCreateContext(device.get(), attributes));
    if (!context) {
      why = "the loopback context did not open";
      device.reset();
      return false;
    }
    output = Output::Silent;
    return true;
  }

  Voice* Find(int id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }
  const Voice* Find(int id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }

  ALuint BufferFor(const std::shared_ptr<const PcmData>& pcm) {
    auto it = buffers.find(pcm);
    if (it != buffers.end()) return it->second.get();
    ALuint name = 0;
    alGenBuffers(1, &name);
    BufferName buffer(name);
    alBufferData(name, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 pcm->samples.data(), static_cast<ALsizei>(pcm->samples.size() * sizeof(int16_t)),
                 pcm->sampleRate);
    buffers.emplace(pcm, std::move(buffer));
    return name;
  }

  // Sets the voice's OpenAL source to what the voice is now: its clip, volume and loop, and
  // playing from the voice's position when it advances, else stopped (a resume plays from
  // the position again). Nothing while no mixer listens.
  void Follow(Voice& v) {
    if (!mixing()) return;
    const ALuint source = v.source.get();
    alSourceStop(source);
    if (!v.pcm) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(v.pcm)));
    alSourcef(source, AL_GAIN, v.volume);
    alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    if (!v.advancing()) return;
    // The clip's own sample frames: the mixer resamples from there.
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(v.position / kSilentRate));
    alSourcePlay(source);
  }

  // Moves every advancing voice on by `frames` mixed frames: a one-shot that reaches its end
  // stops there, a looping one starts its clip again.
  void Advance(int64_t frames) {
    for (auto& [id, v] : voices) {
      if (!v.advancing() || !v.pcm) continue;
      v.position += frames * v.pcm->sampleRate;
      const int64_t length = v.length();
      if (v.position < length) continue;
      if (v.loop && length > 0) {
        v.position %= length;
      } else {
        v.run = Voice::Run::Stopped;
        v.position = 0;
      }
    }
  }
};

AudioSystem::AudioSystem(engine::Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
  std::string why;
  if (!engine.options().headless && !impl_->OpenDevice())
    engine.log().Write("audio: no sound device could be opened; the game goes on silent");
  if (!impl_->context && !impl_->OpenSilent(why)) throw AudioError("audio: " + why);
  alcMakeContextCurrent(impl_->context.get());
  lastAdvanceTime_ = engine.time().realtimeSinceStartup;
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(engine::Engine& engine) {
  if (AudioSystem* existing = Of(engine)) return *existing;
  return engine.AddService(std::make_unique<AudioSystem>(engine));
}

AudioSystem::Output AudioSystem::output() const {
  return impl_->output;
}

void AudioSystem::SetListenerPaused(bool paused) {
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  using Run = Impl::Voice::Run;
  for (const auto& ref : sources_) {
    AudioSource* s = ref.Get();
    if (!s || s->ignoreListenerPause || !s->voice_) continue;
    Impl::Voice* v = impl_->Find(s->voice_);
    if (!v) continue;
    if (paused) {
      if (v->run != Run::Playing) continue;
      v->run = Run::Paused;
      v->heldByListener = true;
    } else {
      if (!v->heldByListener) continue;
      v->heldByListener = false;
      v->run = Run::Playing;  // from where it was held, or from the start if it never began
    }
    impl_->Follow(*v);
  }
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  alListenerf(AL_GAIN, listenerVolume_);
}

int AudioSystem::CreateVoice() {
  ALuint name = 0;
  alGenSources(1, &name);
  if (alGetError() != AL_NO_ERROR || name == 0) return 0;
  const int id = impl_->nextVoice++;
  impl_->voices[id].source = SourceName(name);
  // Sounds are not placed in space: every source plays as heard at the listener.
  alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(name, AL_POSITION, 0, 0, 0);
  return id;
}

void AudioSystem::DestroyVoice(int voice) {
  impl_->voices.erase(voice);
}

void AudioSystem::Play(int voice, const std::shared_ptr<const PcmData>& pcm,
                       bool ignoreListenerPause) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v || !pcm) return;
  v->pcm = pcm;
  v->position = 0;
  // Under the listener pause it waits, from the start, until the listener resumes.
  v->heldByListener = listenerPaused_ && !ignoreListenerPause;
  v->run = v->heldByListener ? Impl::Voice::Run::Initial : Impl::Voice::Run::Playing;
  impl_->Follow(*v);
}

void AudioSystem::Pause(int voice) {
  using Run = Impl::Voice::Run;
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  if (v->heldByListener) {
    v->heldByListener = false;
    // A held voice that never started has nothing to keep: it counts as stopped. One held
    // after it started stays paused where it was.
    impl_->Follow(*v);
    return;
  }
  if (v->run != Run::Playing) return;
  v->run = Run::Paused;
  impl_->Follow(*v);
}

void AudioSystem::Resume(int voice, bool ignoreListenerPause) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v || v->heldByListener || v->run != Impl::Voice::Run::Paused) return;
  if (listenerPaused_ && !ignoreListenerPause) {
    v->heldByListener = true;
    return;
  }
  v->run = Impl::Voice::Run::Playing;
  impl_->Follow(*v);
}

void AudioSystem::Stop(int voice) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  v->heldByListener = false;
  if (v->run == Impl::Voice::Run::Stopped) return;
  v->run = Impl::Voice::Run::Stopped;
  v->position = 0;
  impl_->Follow(*v);
}

void AudioSystem::SetParameters(int voice, float volume, bool loop) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == v->volume && loop == v->loop) return;
  v->volume = volume;
  v->loop = loop;
  if (!impl_->mixing()) return;
  alSourcef(v->source.get(), AL_GAIN, volume);
  alSourcei(v->source.get(), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

VoiceState AudioSystem::State(int voice) const {
  using Run = Impl::Voice::Run;
  const Impl::Voice* v = impl_->Find(voice);
  if (!v) return VoiceState::Stopped;
  if (v->heldByListener || v->run == Run::Playing) return VoiceState::Playing;
  return v->run == Run::Paused ? VoiceState::Paused : VoiceState::Stopped;
}

float AudioSystem::PlaybackTime(int voice) const {
  const Impl::Voice* v = impl_->Find(voice);
  if (!v || !v->pcm) return 0;
  const double unitsPerSecond =
      static_cast<double>(kSilentRate) * static_cast<double>(std::max(v->pcm->sampleRate, 1));
  return static_cast<float>(static_cast<double>(v->position) / unitsPerSecond);
}

int64_t AudioSystem::mixedFrames() const {
  return impl_->mixedFrames;
}

void AudioSystem::Register(AudioSource& source) {
  sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  std::erase_if(sources_,
                [&source](const engine::Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

void AudioSystem::EndOfFrame() {
  for (const auto& ref : sources_)
    if (AudioSource* s = ref.Get()) s->ApplyParameters();

  // Whole mixed frames of this frame's real time move the voices on, so they reach their
  // ends on the clock the rest of the engine runs on, mixed or not.
  const double now = engine_.time().realtimeSinceStartup;
  pendingFrames_ += std::max(0.0, now - lastAdvanceTime_) * kSilentRate;
  lastAdvanceTime_ = now;
  const auto frames = static_cast<int64_t>(std::floor(pendingFrames_));
  if (frames <= 0) return;
  pendingFrames_ -= static_cast<double>(frames);
  impl_->Advance(frames);

  // A sound device mixes by itself; the silent output mixes only into a capture, and then
  // exactly the frames the voices just moved, silence included.
  if (!impl_->capture) return;
  impl_->mixScratch.resize(static_cast<size_t>(frames) * 2);
  impl_->renderSamples(impl_->device.get(), impl_->mixScratch.data(),
                       static_cast<ALCsizei>(frames));
  impl_->mixedFrames += frames;
  if (!impl_->capture->Append(impl_->mixScratch.data(), impl_->mixScratch.size())) {
    engine_.log().Write("audio: the capture could not be written; it ends here");
    StopCapture();
  }
}

void AudioSystem::StartCapture(const std::filesystem::path& file) {
  if (impl_->output != Output::Silent || !impl_->renderSamples)
    throw AudioError("audio capture records the silent output of a headless run");
  const bool wasMixing = impl_->mixing();
  impl_->capture = std::make_unique<WavWriter>(file, kSilentRate, 2);
  // The mixer takes the voices up where the engine has them.
  if (!wasMixing)
    for (auto& [id, v] : impl_->voices) impl_->Follow(v);
}

void AudioSystem::StopCapture() {
  if (!impl_->capture) return;
  impl_->capture.reset();
  // Nobody listens any more: the sources stop, the voices go on by the clock.
  for (auto& [id, v] : impl_->voices) alSourceStop(v.source.get());
}

bool AudioSystem::capturing() const {
  return impl_->capture != nullptr;
}

}  // namespace audio

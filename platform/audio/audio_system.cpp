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
  struct Voice {
    SourceName source;
    std::shared_ptr<const PcmData> pcm;  // bound to the source
    bool heldByListener = false;         // paused by the listener, goes on with it
  };

  Output output = Output::Silent;
  // Declared before the names so that they go first and the context last.
  DevicePtr device;
  ContextPtr context;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<int16_t> mixScratch;
  std::unique_ptr<WavWriter> capture;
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

  static ALint SourceState(const Voice& v) {
    ALint state = AL_INITIAL;
    alGetSourcei(v.source.get(), AL_SOURCE_STATE, &state);
    return state;
  }
};

AudioSystem::AudioSystem(engine::Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
  std::string why;
  if (!engine.options().headless && !impl_->OpenDevice())
    engine.log().Write("audio: no sound device could be opened; the game goes on silent");
  if (!impl_->context && !impl_->OpenSilent(why)) throw AudioError("audio: " + why);
  alcMakeContextCurrent(impl_->context.get());
  lastMixTime_ = engine.time().realtimeSinceStartup;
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
  for (const auto& ref : sources_) {
    AudioSource* s = ref.Get();
    if (!s || s->ignoreListenerPause || !s->voice_) continue;
    Impl::Voice* v = impl_->Find(s->voice_);
    if (!v) continue;
    if (paused) {
      if (Impl::SourceState(*v) == AL_PLAYING) {
        alSourcePause(v->source.get());
        v->heldByListener = true;
      }
    } else if (v->heldByListener) {
      v->heldByListener = false;
      alSourcePlay(v->source.get());
    }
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
  const ALuint source = v->source.get();
  alSourceStop(source);
  if (v->pcm != pcm) {
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(pcm)));
    v->pcm = pcm;
  }
  alSourceRewind(source);
  if (listenerPaused_ && !ignoreListenerPause) {
    v->heldByListener = true;  // starts when the listener resumes
    return;
  }
  v->heldByListener = false;
  alSourcePlay(source);
}

void AudioSystem::Pause(int voice) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  const ALint state = Impl::SourceState(*v);
  if (v->heldByListener) {
    v->heldByListener = false;
    // A held voice that never started has nothing to keep: it counts as stopped.
    if (state == AL_INITIAL) return;
    alSourcePause(v->source.get());
    return;
  }
  if (state == AL_PLAYING) alSourcePause(v->source.get());
}

void AudioSystem::Resume(int voice, bool ignoreListenerPause) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v || v->heldByListener) return;
  if (Impl::SourceState(*v) != AL_PAUSED) return;
  if (listenerPaused_ && !ignoreListenerPause) {
    v->heldByListener = true;
    return;
  }
  alSourcePlay(v->source.get());
}

void AudioSystem::Stop(int voice) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  v->heldByListener = false;
  alSourceStop(v->source.get());
}

void AudioSystem::SetParameters(int voice, float volume, bool loop) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  alSourcef(v->source.get(), AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  alSourcei(v->source.get(), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

VoiceState AudioSystem::State(int voice) const {
  const Impl::Voice* v = impl_->Find(voice);
  if (!v) return VoiceState::Stopped;
  if (v->heldByListener) return VoiceState::Playing;
  switch (Impl::SourceState(*v)) {
    case AL_PLAYING:
      return VoiceState::Playing;
    case AL_PAUSED:
      return VoiceState::Paused;
    default:
      return VoiceState::Stopped;
  }
}

float AudioSystem::PlaybackTime(int voice) const {
  const Impl::Voice* v = impl_->Find(voice);
  if (!v) return 0;
  ALfloat seconds = 0;
  alGetSourcef(v->source.get(), AL_SEC_OFFSET, &seconds);
  return seconds;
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

  const double now = engine_.time().realtimeSinceStartup;
  const double elapsed = std::max(0.0, now - lastMixTime_);
  lastMixTime_ = now;
  if (impl_->output != Output::Silent || !impl_->renderSamples) return;
  // With no voice playing there is nothing to advance: a silent level costs no mixing,
  // unless the mix is being captured (its silence is part of the recording).
  const bool anyPlaying =
      std::any_of(impl_->voices.begin(), impl_->voices.end(),
                  [](const auto& v) { return Impl::SourceState(v.second) == AL_PLAYING; });
  if (!anyPlaying && !impl_->capture) {
    pendingFrames_ = 0;
    return;
  }
  // Mix (and drop) exactly the frames this frame's time covers, so voices reach their
  // ends on the clock the rest of the engine runs on.
  pendingFrames_ += elapsed * kSilentRate;
  const auto frames = static_cast<ALCsizei>(std::floor(pendingFrames_));
  if (frames <= 0) return;
  pendingFrames_ -= frames;
  impl_->mixScratch.resize(static_cast<size_t>(frames) * 2);
  impl_->renderSamples(impl_->device.get(), impl_->mixScratch.data(), frames);
  if (impl_->capture &&
      !impl_->capture->Append(impl_->mixScratch.data(), impl_->mixScratch.size())) {
    engine_.log().Write("audio: the capture could not be written; it ends here");
    impl_->capture.reset();
  }
}

void AudioSystem::StartCapture(const std::filesystem::path& file) {
  if (impl_->output != Output::Silent || !impl_->renderSamples)
    throw AudioError("audio capture records the silent output of a headless run");
  impl_->capture = std::make_unique<WavWriter>(file, kSilentRate, 2);
  pendingFrames_ = 0;
}

void AudioSystem::StopCapture() {
  impl_->capture.reset();
}

bool AudioSystem::capturing() const {
  return impl_->capture != nullptr;
}

}  // namespace audio

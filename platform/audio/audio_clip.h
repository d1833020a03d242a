#pragma once
// A sound: 16-bit PCM samples, mono or stereo. Content names a clip as a data asset,
// {"type": "AudioClip", "file": "sounds/shot.wav"}, read from the content folder the
// first time it is played; code makes clips from samples it generated.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/engine.h"

namespace audio {

class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PcmData {
  std::vector<int16_t> samples;  // interleaved when stereo
  int channels = 1;              // 1 or 2
  int sampleRate = 44100;
  float lengthSeconds() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate)
               : 0;
  }
};

// Decodes a RIFF WAVE file of uncompressed 8- or 16-bit PCM, mono or stereo. Throws
// AudioError naming what is wrong; a truncated or lying header never reads past the data.
PcmData DecodeWav(const std::vector<uint8_t>& bytes);
PcmData LoadWavFile(const std::filesystem::path& file);
// Writes 16-bit PCM as a WAV file (the sound generator and tests).
void WriteWavFile(const std::filesystem::path& file, const PcmData& pcm);

class AudioClip final : public engine::Asset {
 public:
  std::string file;  // relative to the content folder; empty for clips made in code

  // A clip of samples made in code.
  static std::unique_ptr<AudioClip> FromPcm(std::string name, PcmData pcm);

  // The samples, read from `file` under `contentRoot` on first use; null (and `error`
  // set) when the file cannot be read. A failure is remembered: the file is read once.
  std::shared_ptr<const PcmData> Samples(const std::filesystem::path& contentRoot,
                                         std::string* error = nullptr);
  std::shared_ptr<const PcmData> loadedSamples() const { return pcm_; }
  // Length in seconds of the loaded samples (0 before they are read).
  float length() const { return pcm_ ? pcm_->lengthSeconds() : 0; }

  static void Register(engine::TypeRegistry& registry);

 private:
  std::shared_ptr<const PcmData> pcm_;
  std::optional<std::string> loadError_;
};

}  // namespace audio

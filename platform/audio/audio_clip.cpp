/*
 * Converts between WAV bytes and 16-bit PCM samples, and gives clips their samples on demand.
 * DecodeWav walks the chunks of a RIFF file until it reaches the samples; LoadWavFile reads a
 * whole file and puts its path in front of any decoding error. AudioClip::Samples sits on top,
 * turning those exceptions into a stored message and sharing one read-only sample block among its
 * callers. WriteWavFile goes the other way, with a fixed header.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/codec.h"

namespace audio {
namespace {

// WAV numbers are little-endian. Building them byte by byte works on any host byte order and at
// unaligned addresses: the bytes 44 AC 00 00 (hex) give 44100.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutU32(std::ostream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.write(b, 4);
}
void PutU16(std::ostream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
  out.write(b, 2);
}

}  // namespace

PcmData DecodeWav(const std::vector<uint8_t>& bytes) {
  // The size test comes first, so both comparisons have their bytes to read. The RIFF size field
  // between the two tags is not checked.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw AudioError("not a RIFF WAVE file");
  bool haveFormat = false;
  int channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  // Every chunk begins with a 4-byte tag and a 4-byte size; a tail shorter than that is ignored.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = ReadU32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The claimed size and the bytes present must both cover the 16 bytes read below. Offsets
      // there count from the chunk header, so the body begins at 8.
      if (size < 16 || available < 16) throw AudioError("format chunk too short");
      const uint16_t format = ReadU16(chunk + 8);
      channels = ReadU16(chunk + 10);
      rate = ReadU32(chunk + 12);
      bits = ReadU16(chunk + 22);
      if (format != 1)
        throw AudioError("only uncompressed PCM is supported (format " + std::to_string(format) +
                         ")");
      if (channels != 1 && channels != 2) throw AudioError("only mono and stereo are supported");
      if (bits != 8 && bits != 16) throw AudioError("only 8- and 16-bit samples are supported");
      if (rate < 1000 || rate > 192000)
        throw AudioError("implausible sample rate " + std::to_string(rate));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size depends on the format chunk; without it, frameBytes would be zero and the
      // division below would fail.
      if (!haveFormat) throw AudioError("data chunk before the format chunk");
      // A writer that streamed the file may leave the size too large: take what is there.
      const size_t length = std::min<size_t>(size, available);
      const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
      // The integer division drops an incomplete last frame: 10 bytes of 16-bit stereo hold two
      // whole 4-byte frames, so 4 samples are decoded.
      const size_t count = length / frameBytes * static_cast<size_t>(channels);
      PcmData pcm;
      pcm.channels = channels;
      pcm.sampleRate = static_cast<int>(rate);
      pcm.samples.resize(count);
      const uint8_t* src = bytes.data() + body;
      for (size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        pcm.samples[i] = bits == 16 ? static_cast<int16_t>(ReadU16(src + 2 * i))
                                    : static_cast<int16_t>((static_cast<int>(src[i]) - 128) * 256);
      }
      return pcm;
    }
    // Chunks are padded to an even size.
    const size_t next = body + static_cast<size_t>(size) + (size & 1u);
    // Ends the walk at a chunk that claims to run past the data, or if the sum wrapped round. A
    // 5-byte chunk at 36 has its body at 44, and the next chunk starts at 50.
    if (next <= pos || next > bytes.size()) break;
    pos = next;
  }
  throw AudioError(haveFormat ? "no data chunk" : "no format chunk");
}

PcmData LoadWavFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioError("cannot open " + file.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  try {
    return DecodeWav(bytes);
  } catch (const AudioError& e) {
    throw AudioError(file.string() + ": " + e.what());
  }
}

void WriteWavFile(const std::filesystem::path& file, const PcmData& pcm) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw AudioError("cannot write " + file.string());
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own field: 36 more header bytes and the samples. For
  // 1000 samples that is 2036.
  PutU32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(pcm.channels));
  PutU32(out, static_cast<uint32_t>(pcm.sampleRate));
  // Bytes per second, followed by bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutU32(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
  PutU16(out, static_cast<uint16_t>(pcm.channels * 2));
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  for (int16_t s : pcm.samples) PutU16(out, static_cast<uint16_t>(s));
  // A failed write leaves the stream in an error state, so this one test covers failures reported
  // by any write above.
  if (!out) throw AudioError("cannot write " + file.string());
}

std::unique_ptr<AudioClip> AudioClip::FromPcm(std::string name, PcmData pcm) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetAssetName(std::move(name));
  // With the samples already set, Samples returns them at once and does not look at the file name
  // or content root.
  clip->pcm_ = std::make_shared<const PcmData>(std::move(pcm));
  return clip;
}

std::shared_ptr<const PcmData> AudioClip::Samples(const std::filesystem::path& contentRoot,
                                                  std::string* error) {
  if (pcm_) return pcm_;
  // A recorded failure skips the whole block, so later calls repeat the message without touching
  // the disk.
  if (!loadError_) {
    if (file.empty()) {
      loadError_ = "the clip has no file and no samples";
    } else if (file.find("..") != std::string::npos || std::filesystem::path(file).is_absolute()) {
      // Two dots anywhere in the text are refused, even in a name like shot..wav. An absolute path
      // is refused because joining it would replace the content root.
      loadError_ = "the file must lie inside the content folder: " + file;
    } else {
      try {
        pcm_ = std::make_shared<const PcmData>(LoadWavFile(contentRoot / file));
        return pcm_;
      } catch (const AudioError& e) {
        loadError_ = e.what();
      }
    }
  }
  if (error) *error = *loadError_;
  return nullptr;
}

void AudioClip::Register(engine::TypeRegistry& registry) {
  registry.Asset<AudioClip>("AudioClip").Field("file", &AudioClip::file);
}

}  // namespace audio

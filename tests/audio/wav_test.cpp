// WAV decoding: round trips, the formats we accept, hostile headers, and the clips the
// game ships.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content_library.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

// Builds a WAV image in memory: RIFF header, a LIST chunk, a 16-byte format chunk, then the data.
// claimedDataSize goes into the data chunk's header as given, so a test can make it disagree with
// the bytes that follow.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, uint32_t claimedDataSize) {
  std::vector<uint8_t> b;
  auto put = [&b](const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  };
  auto u32 = [&put](uint32_t v) { put(&v, 4); };  // the test host is little-endian
  auto u16 = [&put](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  u32(static_cast<uint32_t>(36 + data.size()));
  put("WAVE", 4);
  put("LIST", 4);  // a chunk to skip, of odd size (padded)
  u32(3);
  // Four bytes under a declared size of 3: RIFF pads odd chunks to an even length, so a reader
  // that steps by the declared size alone lands one byte before "fmt ".
  put("abc\0", 4);
  put("fmt ", 4);
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  u32(rate * channels * bits / 8);
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  put("data", 4);
  u32(claimedDataSize);
  put(data.data(), data.size());
  return b;
}

TEST(WavTest, WriteThenReadGivesTheSamples) {
  testing_support::TempDir dir;
  audio::PcmData pcm;
  pcm.channels = 2;
  pcm.sampleRate = 8000;
  // Both ends of the 16-bit range are here. Six samples in two channels are three frames, hence
  // the length of 3/8000 s.
  pcm.samples = {0, 1, -1, 32767, -32768, 1234};
  audio::WriteWavFile(dir.path() / "t.wav", pcm);
  const audio::PcmData back = audio::LoadWavFile(dir.path() / "t.wav");
  EXPECT_EQ(back.samples, pcm.samples);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.sampleRate, 8000);
  EXPECT_FLOAT_EQ(back.lengthSeconds(), 3.0f / 8000);
}

TEST(WavTest, EightBitSamplesAreWidenedAndSkippedChunksHonoured) {
  // 8-bit WAV samples are unsigned around 128, so each becomes (value - 128) * 256: 128 gives 0,
  // 255 gives 32512 and 0 gives -32768.
  const audio::PcmData pcm = audio::DecodeWav(Wav(1, 1, 11025, 8, {128, 255, 0}, 3));
  ASSERT_EQ(pcm.samples.size(), 3u);
  EXPECT_EQ(pcm.samples[0], 0);
  EXPECT_EQ(pcm.samples[1], 127 * 256);
  EXPECT_EQ(pcm.samples[2], -128 * 256);
}

TEST(WavTest, DataSizeLargerThanTheFileReadsOnlyWhatIsThere) {
  // The claimed size is close to the 32-bit limit, so adding it to an offset in 32 bits would
  // wrap. The five real bytes hold two whole samples, 1 and 2.
  const audio::PcmData pcm = audio::DecodeWav(Wav(1, 1, 22050, 16, {1, 0, 2, 0, 3}, 0xFFFFFFF0u));
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2}));  // the odd trailing byte is dropped
}

TEST(WavTest, UnsupportedOrBrokenFilesAreRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<uint8_t> truncated = Wav(1, 1, 22050, 16, {}, 0);
  // The RIFF header and the LIST chunk take 12 bytes each, so "fmt " starts at byte 24 and the cut
  // at 30 falls in its size field.
  truncated.resize(30);  // inside the format chunk
  // The format 3 case also has an unsupported bit depth, yet expects the format's reason: the
  // format has to be judged before the depth.
  const Case cases[] = {
      {{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
      {Wav(3, 1, 22050, 32, {0, 0, 0, 0}, 4), "only uncompressed PCM"},
      {Wav(1, 6, 22050, 16, {0, 0}, 2), "only mono and stereo"},
      {Wav(1, 1, 22050, 24, {0, 0, 0}, 3), "only 8- and 16-bit"},
      {Wav(1, 1, 0, 16, {0, 0}, 2), "implausible sample rate"},
      {truncated, "format chunk"},
  };
  for (const Case& c : cases) {
    try {
      audio::DecodeWav(c.bytes);
      // Reached only when decoding returns normally. The loop goes on to the remaining cases
      // either way.
      ADD_FAILURE() << "accepted a file that should fail with: " << c.reason;
    } catch (const audio::AudioError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
}

TEST(WavTest, ClipFilesMustStayInsideTheContentFolder) {
  audio::AudioClip clip;
  clip.file = "../secrets.wav";
  std::string error;
  // A refused path is reported through null and the error text, not an exception. The text must
  // name the folder rule, so a plain failure to open the file would not pass.
  EXPECT_EQ(clip.Samples("/content", &error), nullptr);
  EXPECT_THAT(error, HasSubstr("inside the content folder"));
}

TEST(WavTest, ShippedClipsDecode) {
  const char* dir = std::getenv("FPS_CONTENT_DIR");
  ASSERT_NE(dir, nullptr);
  engine::Engine e;
  audio::RegisterAudioTypes(e.types());
  engine::ContentLibrary& content = engine::ContentLibrary::Install(e, dir);
  for (const char* name : {"ShotSound", "ReloadSound", "ImpactSound", "MusicSound"}) {
    auto* clip = content.GetAsset<audio::AudioClip>(name);
    ASSERT_NE(clip, nullptr) << name;
    std::string error;
    ASSERT_NE(clip->Samples(content.root(), &error), nullptr) << name << ": " << error;
    EXPECT_GT(clip->length(), 0.1f) << name;
  }
}

}  // namespace

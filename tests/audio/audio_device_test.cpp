// The voices on a sound device: OpenAL Soft's null output, which mixes in real time to
// nowhere (the test runs with ALSOFT_DRIVERS=null). Frames here run far faster than real
// time, so a voice whose state came from the device would never reach its end.

#include <gtest/gtest.h>

#include "tests/audio/audio_timeline.h"

namespace {

TEST(AudioDevice, SourcesKeepTheEnginesTimeOnASoundDevice) {
  engine::EngineOptions windowed;
  windowed.headless = false;
  const testing_support::AudioTimeline device = testing_support::RunAudioScript(windowed, nullptr);
  if (device.output != audio::AudioSystem::Output::Device)
    GTEST_SKIP() << "no sound device opened, not even the null output";
  const testing_support::AudioTimeline headless = testing_support::RunAudioScript({}, nullptr);
  EXPECT_EQ(device.mixedFrames, 0) << "the device mixes by itself";
  ASSERT_EQ(device.frames.size(), headless.frames.size());
  for (size_t i = 0; i < device.frames.size(); ++i)
    EXPECT_EQ(device.frames[i], headless.frames[i]) << "frame " << i;
}

}  // namespace

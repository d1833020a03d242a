// Source states on the silent output headless runs use: play, pause, loop, stop, hiding
// and the listener pause, advanced by the simulated clock.

#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "tests/audio/audio_timeline.h"

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    audio::RegisterAudioTypes(engine_.types());
    audio::InstallAudio(engine_);
    clip_ = audio::AudioClip::FromPcm("tone", testing_support::Tone(0.5f));
  }

  audio::AudioSource& NewSource(bool loop = false, bool ignoreListenerPause = false) {
    auto* s = engine_.CreateObject("Speaker").AddComponent<audio::AudioSource>();
    s->clip = clip_.get();
    s->loop = loop;
    s->ignoreListenerPause = ignoreListenerPause;
    return *s;
  }
  audio::AudioSystem& system() { return *audio::AudioSystem::Of(engine_); }

  engine::Engine engine_;  // headless
  std::unique_ptr<audio::AudioClip> clip_;
};

TEST_F(AudioSourceTest, HeadlessOutputIsSilentAndNeedsNoDevice) {
  EXPECT_EQ(system().output(), audio::AudioSystem::Output::Silent);
}

TEST_F(AudioSourceTest, OneShotPlaysToItsEndAndLoopKeepsGoing) {
  audio::AudioSource& once = NewSource();
  audio::AudioSource& looped = NewSource(true);
  EXPECT_FALSE(once.isPlaying());
  once.Play();
  looped.Play();
  EXPECT_TRUE(once.isPlaying());
  engine_.RunSeconds(0.3);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.playbackTime(), 0.3f, 0.05f);
  engine_.RunSeconds(0.4);  // past the 0.5 s clip
  EXPECT_FALSE(once.isPlaying());
  EXPECT_FALSE(once.isPaused());
  EXPECT_TRUE(looped.isPlaying());
  engine_.RunSeconds(1.0);
  EXPECT_TRUE(looped.isPlaying());
  // Turning looping off lets the current pass finish.
  looped.loop = false;
  engine_.RunSeconds(0.6);
  EXPECT_FALSE(looped.isPlaying());
  // Playing again starts from the beginning.
  once.Play();
  engine_.RunSeconds(0.1);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.playbackTime(), 0.1f, 0.05f);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndUnPauseGoesOn) {
  audio::AudioSource& s = NewSource();
  s.Play();
  engine_.RunSeconds(0.2);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  const float at = s.playbackTime();
  engine_.RunSeconds(1.0);  // longer than the clip: a paused source does not run out
  EXPECT_TRUE(s.isPaused());
  EXPECT_FLOAT_EQ(s.playbackTime(), at);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  engine_.RunSeconds(0.2);
  EXPECT_TRUE(s.isPlaying());
  engine_.RunSeconds(0.2);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, StopAndHidingEndPlayback) {
  audio::AudioSource& stopped = NewSource(true);
  audio::AudioSource& hidden = NewSource(true);
  stopped.Play();
  hidden.Play();
  engine_.RunFrames(2);
  stopped.Stop();
  hidden.object().SetActive(false);
  EXPECT_FALSE(stopped.isPlaying());
  EXPECT_FALSE(stopped.isPaused());
  EXPECT_FALSE(hidden.isPlaying());
  // UnPause does not revive a stopped source.
  stopped.UnPause();
  EXPECT_FALSE(stopped.isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesExceptThoseThatIgnoreIt) {
  audio::AudioSource& effect = NewSource(true);
  audio::AudioSource& music = NewSource(true, /*ignoreListenerPause=*/true);
  audio::AudioSource& later = NewSource();
  effect.Play();
  music.Play();
  engine_.RunSeconds(0.1);

  system().SetListenerPaused(true);
  const float effectAt = effect.playbackTime();
  const float musicAt = music.playbackTime();
  later.Play();  // asked to play under the pause: waits for the listener
  engine_.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(effect.playbackTime(), effectAt);
  EXPECT_GT(music.playbackTime(), musicAt + 0.1f);
  EXPECT_FLOAT_EQ(later.playbackTime(), 0);
  // Held sources count as playing: they go on by themselves.
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_TRUE(later.isPlaying());
  EXPECT_TRUE(music.isPlaying());

  system().SetListenerPaused(false);
  engine_.RunSeconds(0.2);
  EXPECT_GT(effect.playbackTime(), effectAt + 0.1f);
  EXPECT_GT(later.playbackTime(), 0.1f);
}

TEST_F(AudioSourceTest, OwnPauseUnderTheListenerPauseStaysPausedAfterIt) {
  audio::AudioSource& s = NewSource(true);
  s.Play();
  engine_.RunSeconds(0.1);
  system().SetListenerPaused(true);
  s.Pause();
  EXPECT_TRUE(s.isPaused());
  system().SetListenerPaused(false);
  engine_.RunSeconds(0.1);
  EXPECT_TRUE(s.isPaused());
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SourceWithoutAClipOrWithAnUnreadableOneStaysSilent) {
  audio::AudioSource& none = NewSource();
  none.clip = nullptr;
  none.Play();
  EXPECT_FALSE(none.isPlaying());

  audio::AudioClip missing;
  missing.SetAssetName("Missing");
  missing.file = "sounds/not-there.wav";
  audio::AudioSource& broken = NewSource();
  broken.clip = &missing;
  broken.Play();
  broken.Play();
  EXPECT_FALSE(broken.isPlaying());
  EXPECT_EQ(engine_.log().CountContaining("audio clip Missing cannot play"), 1);
}

}  // namespace

namespace {

// The root mean square of the capture's samples between two times.
double Energy(const audio::PcmData& pcm, double from, double to) {
  const auto first = static_cast<size_t>(from * pcm.sampleRate) * pcm.channels;
  const auto last =
      std::min(pcm.samples.size(), static_cast<size_t>(to * pcm.sampleRate) * pcm.channels);
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

}  // namespace

// The capture holds the mix on the engine's clock: silence until the tone starts at 0.5 s,
// the tone for its half second, silence after it; the file is a whole WAV once it stops.
TEST_F(AudioSourceTest, CaptureRecordsTheMixOnTheEnginesClock) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("fpsgame-capture-" + std::to_string(::getpid()) + ".wav");
  system().StartCapture(file);
  audio::AudioSource& once = NewSource();
  engine_.RunSeconds(0.5);
  once.Play();
  engine_.RunSeconds(1.0);
  system().StopCapture();
  const audio::PcmData pcm = audio::LoadWavFile(file);
  std::filesystem::remove(file);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_NEAR(pcm.lengthSeconds(), 1.5f, 0.05f);
  EXPECT_LT(Energy(pcm, 0.0, 0.45), 10);
  EXPECT_GT(Energy(pcm, 0.55, 0.95), 1000);
  EXPECT_LT(Energy(pcm, 1.1, 1.45), 10);
}

TEST_F(AudioSourceTest, CaptureToAFolderThatIsNotThereIsRefused) {
  EXPECT_THROW(system().StartCapture("/nonexistent-folder/capture.wav"), audio::AudioError);
  EXPECT_FALSE(system().capturing());
}

// Nothing mixes a headless run that nobody records, yet the sources play, pause and end on
// exactly the same frames as when a capture mixes every one of them.
TEST(AudioTimeline, SourcesKeepTheSameTimeWhetherMixedOrNot) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("fpsgame-timeline-" + std::to_string(::getpid()) + ".wav");
  const testing_support::AudioTimeline silent = testing_support::RunAudioScript({}, nullptr);
  const testing_support::AudioTimeline mixed = testing_support::RunAudioScript({}, &file);
  std::filesystem::remove(file);
  EXPECT_EQ(silent.mixedFrames, 0);
  EXPECT_NEAR(static_cast<double>(mixed.mixedFrames), 2.0 * 44100, 2);
  ASSERT_EQ(silent.frames.size(), mixed.frames.size());
  for (size_t i = 0; i < silent.frames.size(); ++i)
    EXPECT_EQ(silent.frames[i], mixed.frames[i]) << "frame " << i;
  // The half-second one-shot, started again at frame 15 and held by the listener over
  // frames 40 to 54, is 0.483 s in at frame 58 and over at frame 59.
  EXPECT_EQ(silent.frames[39].substr(0, 6), "10 417");
  EXPECT_EQ(silent.frames[54].substr(0, 6), "10 417");
  EXPECT_EQ(silent.frames[58].substr(0, 6), "10 483");
  EXPECT_EQ(silent.frames[59].substr(0, 6), "00 0 1");
}

// A capture that starts while voices are under way hears each from where the engine has
// it: the rest of a one-shot, nothing of a paused voice until it goes on.
TEST_F(AudioSourceTest, CaptureTakesUpVoicesWhereTheyAre) {
  audio::AudioSource& once = NewSource();
  audio::AudioSource& held = NewSource(true);
  once.Play();
  held.Play();
  engine_.RunSeconds(0.1);
  held.Pause();
  engine_.RunSeconds(0.2);  // once is 0.3 s in
  const auto file = std::filesystem::temp_directory_path() /
                    ("fpsgame-capture-late-" + std::to_string(::getpid()) + ".wav");
  system().StartCapture(file);
  engine_.RunSeconds(0.4);
  held.UnPause();
  engine_.RunSeconds(0.3);
  system().StopCapture();
  const int64_t mixed = system().mixedFrames();
  engine_.RunSeconds(0.2);
  EXPECT_EQ(system().mixedFrames(), mixed) << "no mixing once the capture stops";
  const audio::PcmData pcm = audio::LoadWavFile(file);
  std::filesystem::remove(file);
  EXPECT_NEAR(pcm.lengthSeconds(), 0.7f, 0.05f);
  EXPECT_GT(Energy(pcm, 0.0, 0.15), 1000);   // the one-shot's last 0.2 s
  EXPECT_LT(Energy(pcm, 0.25, 0.38), 10);    // over, and the paused voice silent
  EXPECT_GT(Energy(pcm, 0.45, 0.65), 1000);  // the paused voice going on
}

// Source states on the silent output headless runs use: play, pause, loop, stop, hiding
// and the listener pause, advanced by the simulated clock.

#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace {

audio::PcmData Tone(float seconds) {
  audio::PcmData pcm;
  pcm.sampleRate = 22050;
  const auto n = static_cast<size_t>(seconds * static_cast<float>(pcm.sampleRate));
  for (size_t i = 0; i < n; ++i)
    pcm.samples.push_back(static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05)));
  return pcm;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    audio::RegisterAudioTypes(engine_.types());
    audio::InstallAudio(engine_);
    clip_ = audio::AudioClip::FromPcm("tone", Tone(0.5f));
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

// Timed sequences: each kind of wait, and the ways a sequence ends early.

#include <gtest/gtest.h>

#include "core/recorder.h"

using testing_support::Recorder;

namespace {

struct SequenceTest : ::testing::Test {
  engine::Engine e;
  Recorder* r = nullptr;
  std::vector<std::string> marks;

  void SetUp() override {
    Recorder::Register(e.types());
    r = e.CreateObject("A").AddComponent<Recorder>();
    // Uses up frame 1, which is why frame numbers in the tests start from there.
    e.RunFrames(1);
  }
  // Adds the current frame number, as in "next@2", so that one comparison checks both order and
  // timing.
  void Mark(const std::string& m) { marks.push_back(m + "@" + std::to_string(e.frameCount())); }
};

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWaitThenOneStepPerWait) {
  // The sequences take what they need as parameters and not as captures: parameters are kept with
  // the suspended coroutine, while captures stay in the lambda object, which may be gone by the
  // time it resumes.
  auto seq = [](SequenceTest& t) -> engine::Sequence {
    t.Mark("start");
    co_await engine::NextFrame();
    t.Mark("next");
    co_await engine::Seconds(0.5);
    t.Mark("half");
    co_await engine::EndOfFrame();
    t.Mark("end");
  };
  r->StartSequence(seq(*this));
  // The first part ran inside StartSequence, before any further frame.
  EXPECT_EQ(marks, std::vector<std::string>{"start@1"});
  e.RunFrames(1);
  e.RunFrames(30);
  // NextFrame resumes in frame 2, half a second is 30 frames and gives 32, and EndOfFrame resumes
  // within that same frame.
  EXPECT_EQ(marks, (std::vector<std::string>{"start@1", "next@2", "half@32", "end@32"}));
  EXPECT_EQ(r->runningSequences(), 0);
}

TEST_F(SequenceTest, EndOfFrameResumesAfterTheAfterFrameHooks) {
  auto seq = [](Recorder& rec) -> engine::Sequence {
    co_await engine::EndOfFrame();
    rec.Note("endOfFrame");
  };
  r->onEveryFrame = [&](Recorder& rec) {
    // SetUp ran frame 1 and the two frames below are 2 and 3, so the sequence starts in frame 4,
    // the only one left in the log.
    if (e.frameCount() == 4) rec.StartSequence(seq(rec));
  };
  e.RunFrames(2);
  e.log().ClearCaptured();
  e.RunFrames(1);
  EXPECT_EQ(e.log().captured(), (std::vector<std::string>{"A.every", "A.after", "A.endOfFrame"}));
}

TEST_F(SequenceTest, ScaledWaitFollowsTheTimeScaleAndRealWaitIgnoresIt) {
  auto scaled = [](SequenceTest& t) -> engine::Sequence {
    co_await engine::Seconds(0.5);
    t.Mark("scaled");
  };
  auto real = [](SequenceTest& t) -> engine::Sequence {
    co_await engine::RealSeconds(0.5);
    t.Mark("real");
  };
  e.SetTimeScale(0);
  r->StartSequence(scaled(*this));
  r->StartSequence(real(*this));
  e.RunFrames(120);
  // Started in frame 1, the real wait ends 30 frames later although time stands still; the scaled
  // one has not moved.
  EXPECT_EQ(marks, std::vector<std::string>{"real@31"});
  e.SetTimeScale(2);
  e.RunFrames(15);
  // The stop ended at frame 121. At scale 2, half a second takes 15 frames, hence 136.
  EXPECT_EQ(marks, (std::vector<std::string>{"real@31", "scaled@136"}));
}

TEST_F(SequenceTest, UntilChecksEveryFrame) {
  bool ready = false;
  // The flag comes by reference so that the waiting sequence sees the test change it.
  auto seq = [](SequenceTest& t, bool& flag) -> engine::Sequence {
    co_await engine::Until([&flag] { return flag; });
    t.Mark("ready");
  };
  r->StartSequence(seq(*this, ready));
  e.RunFrames(5);
  EXPECT_TRUE(marks.empty());
  ready = true;
  e.RunFrames(1);
  // Five frames after SetUp end at frame 6, and the first check after the change falls in frame 7.
  EXPECT_EQ(marks, std::vector<std::string>{"ready@7"});
}

TEST_F(SequenceTest, HidingDestroyingOrStoppingEndsIt) {
  auto seq = [](SequenceTest& t) -> engine::Sequence {
    co_await engine::NextFrame();
    t.Mark("never");
  };
  r->StartSequence(seq(*this));
  r->object().SetActive(false);
  // Shown again at once, yet the sequence must stay ended and not pick up where it was.
  r->object().SetActive(true);
  e.RunFrames(2);

  r->StartSequence(seq(*this));
  r->StopAllSequences();
  e.RunFrames(2);

  auto later = [](SequenceTest& t) -> engine::Sequence {
    co_await engine::Seconds(0.2);
    t.Mark("never");
  };
  r->StartSequence(later(*this));
  r->object().Destroy();
  // Well past the 12 frames of the wait, so a surviving sequence would have left its mark.
  e.RunFrames(30);
  EXPECT_TRUE(marks.empty());
}

TEST_F(SequenceTest, ASequenceMayHideItsOwnObject) {
  // A pooled effect that switches itself off when its time is up.
  auto seq = [](Recorder& rec, SequenceTest& t) -> engine::Sequence {
    co_await engine::Seconds(0.1);
    rec.object().SetActive(false);
    // Hiding ends the object's sequences, but the one now running still gets to finish this step.
    t.Mark("hidden");
  };
  r->StartSequence(seq(*r, *this));
  e.RunFrames(10);
  EXPECT_EQ(marks.size(), 1u);
  EXPECT_FALSE(r->object().activeSelf());
  EXPECT_EQ(r->runningSequences(), 0);
}

TEST_F(SequenceTest, InactiveObjectCannotStartOne) {
  r->object().SetActive(false);
  auto seq = [](SequenceTest& t) -> engine::Sequence {
    t.Mark("ran");
    co_return;
  };
  // Creating the sequence does not run its body; StartSequence would, up to the first wait, and
  // here it refuses because the object is hidden.
  r->StartSequence(seq(*this));
  EXPECT_TRUE(marks.empty());
}

}  // namespace

// Scene loads: replacing the active scene, asynchronous loads with held-back
// activation, objects kept alive across loads, and lookups across loaded scenes.

#include <gtest/gtest.h>

#include "core/recorder.h"
#include "platform/core/camera.h"
#include "support/test_scenes.h"

using testing_support::CodeSceneSource;
using testing_support::Recorder;

namespace {

// Two scenes are added in order, so Boot has build index 0 and Level has 1, and tests load them by
// either index or name. Boot is active when each test starts.
struct SceneTest : ::testing::Test {
  engine::Engine e;
  CodeSceneSource source;
  int loadedEvents = 0;

  void SetUp() override {
    Recorder::Register(e.types());
    e.SetSceneSource(&source);
    source.Add("Boot", [](engine::Engine& en, engine::Scene& s) {
      en.CreateObjectIn(s, "Keeper").AddComponent<Recorder>();
      en.CreateObjectIn(s, "BootOnly").SetTag("Player");
    });
    source.Add("Level", [](engine::Engine& en, engine::Scene& s) {
      engine::SceneObject& root = en.CreateObjectIn(s, "Root");
      engine::SceneObject& child = en.CreateObjectIn(s, "Child");
      child.transform().SetParent(&root.transform(), false);
      // Hidden on purpose, to tell lookups that skip hidden objects from those that include them.
      child.SetActive(false);
    });
    // Subscribed before the first load, so Boot already counts as one event when a test begins.
    e.sceneLoaded.Add([this](engine::Scene&) { ++loadedEvents; });
    // The text "0" is taken as a build index here and loads Boot.
    e.LoadSceneNow("0");
  }
};

TEST_F(SceneTest, LoadByIndexOrNameReplacesTheActiveScene) {
  EXPECT_EQ(e.activeScene()->name(), "Boot");
  EXPECT_EQ(e.activeScene()->buildIndex(), 0);
  EXPECT_TRUE(e.activeScene()->isLoaded());
  // The id is copied out because the scene it belongs to is replaced below.
  const int bootId = e.activeScene()->id();
  e.LoadScene("Level");
  EXPECT_EQ(e.activeScene()->name(), "Boot") << "a load waits for the end of the frame";
  e.RunFrames(1);
  EXPECT_EQ(e.activeScene()->name(), "Level");
  EXPECT_EQ(e.FindIncludingHidden("BootOnly"), nullptr);
  EXPECT_EQ(e.FindWithTag("Player"), nullptr);
  // One event for Boot in SetUp and one for Level.
  EXPECT_EQ(loadedEvents, 2);
  e.LoadScene(0);
  e.RunFrames(1);
  EXPECT_NE(e.activeScene()->id(), bootId) << "each load is a new scene";
}

TEST_F(SceneTest, KeptAliveObjectsSurviveLoads) {
  engine::SceneObject* keeper = e.Find("Keeper");
  keeper->KeepAlive();
  // KeepAlive moves the object out of Boot into a persistent scene, which is why replacing Boot
  // does not take it along.
  EXPECT_TRUE(keeper->scene()->isPersistent());
  e.LoadScene("Level");
  e.RunFrames(1);
  // Comparing pointers shows that this is the same object and not a new one of the same name.
  EXPECT_EQ(e.Find("Keeper"), keeper);
  EXPECT_FALSE(e.log().Contains("Keeper.destroyed"));
}

TEST_F(SceneTest, FindsHiddenObjectsOnlyWhenAsked) {
  e.LoadSceneNow("Level");
  EXPECT_EQ(e.Find("Child"), nullptr);
  ASSERT_NE(e.FindIncludingHidden("Child"), nullptr);
  // A path reaches a hidden object, unlike Find with a plain name.
  EXPECT_EQ(e.FindByPath("Root/Child"), e.FindIncludingHidden("Child"));
  EXPECT_EQ(e.FindByPath("Root/Nobody"), nullptr);
  bool listed = false;
  for (engine::SceneObject* o : e.AllObjects()) listed = listed || o->name() == "Child";
  EXPECT_TRUE(listed);
}

TEST_F(SceneTest, AsyncLoadHeldBackStopsAtNinetyPercentUntilAllowed) {
  e.SetSimulatedLoadSeconds(0.5);
  auto op = e.LoadSceneAsync("Level");
  op->allowSceneActivation = false;
  float last = 0;
  // 120 frames are 2 s, four times the simulated load, so by the end only the withheld activation
  // can be holding it back.
  for (int i = 0; i < 120; ++i) {
    e.RunFrames(1);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  // Loading fills the range up to 0.9; the rest is reached only by activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(e.activeScene()->name(), "Boot");
  op->allowSceneActivation = true;
  // Permission alone changes nothing until a frame runs and activates the scene.
  e.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(e.activeScene()->name(), "Level");
}

TEST_F(SceneTest, AsyncLoadProgressRisesOverTheSimulatedTime) {
  e.SetSimulatedLoadSeconds(1.0);
  auto op = e.LoadSceneAsync(1);
  e.RunFrames(30);
  // 30 frames are 0.5 s, half of the simulated second, and half of 0.9 is 0.45.
  EXPECT_NEAR(op->progress(), 0.45, 0.02);
  EXPECT_FALSE(op->isDone());
  // 61 frames in all, one more than the full second needs.
  e.RunFrames(31);
  EXPECT_TRUE(op->isDone());
}

TEST_F(SceneTest, AFailingLoadLeavesTheRunningSceneAsItWas) {
  source.Add("Broken", [](engine::Engine& en, engine::Scene& s) {
    en.CreateObjectIn(s, "HalfBuilt").AddComponent<Recorder>();
    // Thrown after an object was made, so the load has something half-built to discard.
    throw std::runtime_error("bad content");
  });
  e.LoadScene("Broken");
  e.RunFrames(1);
  EXPECT_EQ(e.activeScene()->name(), "Boot");
  EXPECT_NE(e.Find("BootOnly"), nullptr);
  EXPECT_EQ(e.FindIncludingHidden("HalfBuilt"), nullptr);
  // The hooks of a scene's objects wait until its build has succeeded, so the discarded object
  // never logged its creation.
  EXPECT_FALSE(e.log().Contains("HalfBuilt.created"));
  EXPECT_TRUE(e.log().Contains("bad content"));
  // An immediate load throws to its caller, while the queued load above reported its failure in
  // the log.
  EXPECT_THROW(e.LoadSceneNow("Nowhere"), std::runtime_error);
}

TEST_F(SceneTest, ReparentingAcrossScenesMovesTheObject) {
  engine::SceneObject* keeper = e.Find("Keeper");
  keeper->KeepAlive();
  e.LoadSceneNow("Level");
  engine::SceneObject& made = e.CreateObject("Made");
  // Made began in Level, and the second load would have destroyed it with that scene had its new
  // parent not moved it to the persistent one.
  made.transform().SetParent(&keeper->transform());
  e.LoadSceneNow("Level");
  EXPECT_NE(e.Find("Made"), nullptr);
}

// The list of enabled cameras follows enabling, hiding, destruction and scene loads, and
// is kept in increasing depth even when a depth changes after the camera was enabled.
TEST_F(SceneTest, TheEnabledCamerasFollowTheirObjectsInDepthOrder) {
  using engine::Camera;
  // Joins the names in list order, each followed by a space, so no enabled cameras gives an empty
  // string.
  auto names = [this] {
    std::string out;
    for (const Camera* c : Camera::AllEnabled(e)) out += c->object().name() + " ";
    return out;
  };
  source.Add("Cameras", [](engine::Engine& en, engine::Scene& s) {
    en.CreateObjectIn(s, "Main").AddComponent<Camera>();
    en.CreateObjectIn(s, "Overlay").AddComponent<Camera>()->depth = 5;
    engine::SceneObject& hidden = en.CreateObjectIn(s, "Hidden");
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
  });
  e.LoadSceneNow("Cameras");
  EXPECT_EQ(names(), "Main Overlay ");
  // The depth changes while the camera stays enabled, so the order has to follow the current value
  // and not the one at enabling.
  e.Find("Overlay")->GetComponent<Camera>()->depth = -1;
  EXPECT_EQ(names(), "Overlay Main ");
  e.Find("Main")->GetComponent<Camera>()->SetEnabled(false);
  e.FindIncludingHidden("Hidden")->SetActive(true);
  // Main left by its component being disabled, Hidden joined by its object being shown, and
  // Overlay stays first at depth -1.
  EXPECT_EQ(names(), "Overlay Hidden ");
  e.Find("Overlay")->SetActive(false);
  EXPECT_EQ(names(), "Hidden ");
  e.Find("Hidden")->Destroy();
  // Destruction is given a frame to take effect before the list is read.
  e.RunFrames(1);
  EXPECT_EQ(names(), "");
  e.LoadSceneNow("Cameras");
  // The reloaded scene builds new cameras, so Overlay is back at depth 5 and comes last.
  EXPECT_EQ(names(), "Main Overlay ");
  e.LoadSceneNow("Level");
  EXPECT_EQ(names(), "") << "the cameras of an unloaded scene are gone";
}

}  // namespace

// The order of component hooks for objects made at scene load, during a frame, and
// shown or hidden during a frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/recorder.h"
#include "support/test_scenes.h"

using ::testing::ElementsAre;
using testing_support::CodeSceneSource;
using testing_support::Recorder;

namespace {

// The tests build small scenes in code, let components and systems write a line to the engine log
// from each hook, and compare the captured lines with an exact sequence. The fixture registers the
// recorder type and the scene source before a test loads anything. Draining the log between steps
// makes each expectation cover only what happened since the previous one. The later tests use a
// bare engine with logging systems to pin where system steps fall among component hooks, and how
// the engine orders or rejects systems.
struct LifecycleTest : ::testing::Test {
  engine::Engine e;
  CodeSceneSource source;

  void SetUp() override {
    Recorder::Register(e.types());
    e.SetSceneSource(&source);
  }
  // The recorder goes on while the object is still active. Hooks do not run while a scene is being
  // built, so an object hidden here logs nothing at load; it gets its created hook when it is
  // first shown.
  engine::SceneObject& Add(engine::Scene& scene, const std::string& name,
                           engine::SceneObject* parent = nullptr, bool active = true) {
    engine::SceneObject& o = e.CreateObjectIn(scene, name);
    o.AddComponent<Recorder>();
    if (parent) o.transform().SetParent(&parent->transform(), false);
    o.SetActive(active);
    return o;
  }
  // The lines are copied out before the log is cleared, so the result stays intact. Calling this
  // and ignoring the result discards setup lines.
  std::vector<std::string> Take() {
    auto lines = e.log().captured();
    e.log().ClearCaptured();
    return lines;
  }
};

// At load the hooks go object by object: A is created and enabled before B is created. In a frame
// they go phase by phase: both first-frame hooks, then both every-frame hooks, then both
// after-frame hooks.
TEST_F(LifecycleTest, SceneLoadRunsCreatedAndEnabledThenFirstFrameBeforeEveryFrame) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) {
    engine::SceneObject& a = Add(s, "A");
    Add(s, "B", &a);
    Add(s, "Hidden", nullptr, false);
  });
  e.LoadSceneNow("S");
  EXPECT_THAT(Take(), ElementsAre("A.created", "A.enabled", "B.created", "B.enabled"));
  e.RunFrames(1);
  EXPECT_THAT(Take(),
              ElementsAre("A.first", "B.first", "A.every", "B.every", "A.after", "B.after"));
  e.RunFrames(1);
  EXPECT_THAT(Take(), ElementsAre("A.every", "B.every", "A.after", "B.after"));
}

TEST_F(LifecycleTest, ObjectMadeDuringAFrameStartsOnTheNextFrame) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) { Add(s, "A"); });
  e.LoadSceneNow("S");
  Take();
  engine::CodeTemplate spawn("Spawned",
                             [](engine::SceneObject& root) { root.AddComponent<Recorder>(); });
  // Without this flag the hook would spawn another object on the second frame, and its created and
  // enabled lines would break the second expectation.
  bool spawned = false;
  e.Find("A")->GetComponent<Recorder>()->onEveryFrame = [&](Recorder& r) {
    if (spawned) return;
    spawned = true;
    r.engine().Instantiate(spawn);
  };
  e.RunFrames(1);
  // The created and enabled lines come between A.every and A.after because they run inside
  // Instantiate. The new object gets no frame hook, not even the after-frame one, in the frame
  // that made it.
  EXPECT_THAT(Take(),
              ElementsAre("A.first", "A.every", "Spawned.created", "Spawned.enabled", "A.after"));
  e.RunFrames(1);
  // The first-frame hook of the newcomer runs ahead of A.every, while its other hooks follow those
  // of the older object.
  EXPECT_THAT(Take(),
              ElementsAre("Spawned.first", "A.every", "Spawned.every", "A.after", "Spawned.after"));
}

TEST_F(LifecycleTest, HidingAndShowingDuringAFrame) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) {
    engine::SceneObject& p = Add(s, "P");
    Add(s, "C", &p);
    Add(s, "Late", nullptr, false);
  });
  e.LoadSceneNow("S");
  // This frame uses up the first-frame hooks of P and C, so one appearing later would mean it ran
  // twice.
  e.RunFrames(1);
  Take();

  // Hiding a parent disables its subtree at once, parents first; nothing runs for it after.
  engine::SceneObject* p = e.Find("P");
  p->SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("P.disabled", "C.disabled"));
  e.RunFrames(1);
  EXPECT_THAT(Take(), ::testing::IsEmpty());

  // Showing again enables without a second created or first-frame hook.
  p->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("P.enabled", "C.enabled"));
  e.RunFrames(1);
  EXPECT_THAT(Take(), ElementsAre("P.every", "C.every", "P.after", "C.after"));

  // An object hidden since load is created when first shown and starts next frame.
  engine::SceneObject* late = e.FindIncludingHidden("Late");
  late->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("Late.created", "Late.enabled"));
  e.RunFrames(1);
  // Late.first precedes every other hook of the frame, but Late.every and Late.after take their
  // place behind P and C.
  EXPECT_THAT(Take(), ElementsAre("Late.first", "P.every", "C.every", "Late.every", "P.after",
                                  "C.after", "Late.after"));
}

// The pending first-frame hook survives hiding: two frames pass without it, and it runs once the
// object is shown again.
TEST_F(LifecycleTest, ShownAndHiddenBeforeItsFirstFrameStartsWhenNextShown) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) { Add(s, "A"); });
  e.LoadSceneNow("S");
  engine::SceneObject* a = e.Find("A");
  a->SetActive(false);
  e.RunFrames(2);
  a->SetActive(true);
  Take();
  e.RunFrames(1);
  EXPECT_THAT(Take(), ElementsAre("A.first", "A.every", "A.after"));
}

TEST_F(LifecycleTest, DestroyRunsAtTheEndOfTheFrame) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) {
    engine::SceneObject& a = Add(s, "A");
    Add(s, "Child", &a);
  });
  e.LoadSceneNow("S");
  e.RunFrames(1);
  engine::SceneObject* a = e.Find("A");
  // The handle is checked after destruction, when the plain pointer may no longer be used.
  engine::Ref<engine::SceneObject> ref = a;
  a->GetComponent<Recorder>()->onEveryFrame = [](Recorder& r) { r.object().Destroy(); };
  Take();
  e.RunFrames(1);
  // Destroy is called during A.every, yet the child's every-frame hook and both after-frame hooks
  // still run. Then the whole subtree is disabled, parent first, and only after that destroyed,
  // parent first.
  EXPECT_THAT(Take(), ElementsAre("A.every", "Child.every", "A.after", "Child.after", "A.disabled",
                                  "Child.disabled", "A.destroyed", "Child.destroyed"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.FindIncludingHidden("Child"), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameHooksButKeepsItsObject) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) { Add(s, "A"); });
  e.LoadSceneNow("S");
  e.RunFrames(1);
  Recorder* r = e.Find("A")->GetComponent<Recorder>();
  Take();
  r->SetEnabled(false);
  e.RunFrames(1);
  // The single line comes from SetEnabled itself; the frame that follows adds none. Enabling again
  // does not repeat the first-frame hook.
  EXPECT_THAT(Take(), ElementsAre("A.disabled"));
  r->SetEnabled(true);
  e.RunFrames(1);
  EXPECT_THAT(Take(), ElementsAre("A.enabled", "A.every", "A.after"));
}

// The engine stops visiting a component whose frame hooks are both the base's; one that
// overrides only one of them keeps getting it, frame after frame and across hiding and
// showing, in its place among the others.
class AfterOnly final : public engine::Component {
 protected:
  void OnAfterFrame() override { LogLine(object().name() + ".after"); }
};
class EveryOnly final : public engine::Component {
 protected:
  void OnEveryFrame() override { LogLine(object().name() + ".every"); }
};
class Neither final : public engine::Component {};

TEST_F(LifecycleTest, AComponentWithOneFrameHookKeepsItWhileIdleOnesDropOut) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) {
    e.CreateObjectIn(s, "Idle").AddComponent<Neither>();
    e.CreateObjectIn(s, "Late").AddComponent<AfterOnly>();
    e.CreateObjectIn(s, "Idle2").AddComponent<Neither>();
    e.CreateObjectIn(s, "Early").AddComponent<EveryOnly>();
  });
  e.LoadSceneNow("S");
  // The first pass checks the components as loaded, the second after each has been hidden and
  // shown. Three frames a pass catch a component that is visited once and then wrongly dropped.
  for (int pass = 0; pass < 2; ++pass) {
    for (int frame = 0; frame < 3; ++frame) {
      Take();
      e.RunFrames(1);
      // Late was created before Early but logs after it, because the every-frame phase finishes
      // before the after-frame phase starts.
      EXPECT_THAT(Take(), ElementsAre("Early.every", "Late.after")) << pass << "/" << frame;
    }
    for (const char* name : {"Idle", "Late", "Idle2", "Early"}) {
      e.FindIncludingHidden(name)->SetActive(false);
      e.FindIncludingHidden(name)->SetActive(true);
    }
  }
}

TEST_F(LifecycleTest, ComponentAddedToALiveObjectIsCreatedAtOnce) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) { e.CreateObjectIn(s, "Bare"); });
  e.LoadSceneNow("S");
  // The scene has finished loading, so both hooks run inside AddComponent, without waiting for a
  // frame.
  e.Find("Bare")->AddComponent<Recorder>();
  EXPECT_THAT(Take(), ElementsAre("Bare.created", "Bare.enabled"));
}

TEST_F(LifecycleTest, HandlesNoticeDestruction) {
  source.Add("S", [&](engine::Engine&, engine::Scene& s) { Add(s, "A"); });
  e.LoadSceneNow("S");
  engine::Ref<Recorder> comp = e.Find("A")->GetComponent<Recorder>();
  engine::Ref<engine::SceneObject> obj = e.Find("A");
  ASSERT_TRUE(comp && obj);
  obj->Destroy();
  EXPECT_TRUE(comp) << "destruction waits for the end of the frame";
  e.RunFrames(1);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(obj);
  // A new object in the freed slot is not mistaken for the old one.
  e.CreateObject("B");
  EXPECT_FALSE(obj);
}

}  // namespace

namespace {

// Records the system steps of each frame into the engine log.
class StepRecorder final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder{5000}; }
  // It must be given the log of the engine it is installed in, so that its lines interleave with
  // the recorder's.
  explicit StepRecorder(engine::Log& log) : log_(log) {}
  void BeginFrame() override { log_.Write("system.begin"); }
  void FixedStep(float) override { log_.Write("system.fixed"); }
  void AfterUpdate() override { log_.Write("system.afterUpdate"); }
  void Render() override { log_.Write("system.render"); }
  void EndOfFrame() override { log_.Write("system.endOfFrame"); }

 private:
  engine::Log& log_;
};

TEST(FrameOrder, OneFrameRunsEveryStepInTheDocumentedOrder) {
  engine::Engine e;
  Recorder::Register(e.types());
  e.AddService(std::make_unique<StepRecorder>(e.log()));
  engine::SceneObject& o = e.CreateObject("A");
  auto* r = o.AddComponent<Recorder>();
  e.RunFrames(1);  // past the first-frame hook
  // The lambda captures nothing: a coroutine would read captures through the lambda object, not
  // from its own frame. The recorder is passed as a parameter instead.
  auto waitScaled = [](Recorder& rec) -> engine::Sequence {
    co_await engine::NextFrame();
    rec.Note("sequence");
    co_await engine::EndOfFrame();
    rec.Note("endOfFrameSequence");
  };
  r->StartSequence(waitScaled(*r));
  // A delay of 0 does not call Ping at once. It runs in the next frame, after the systems'
  // afterUpdate step and before waiting sequences resume.
  r->Schedule("Ping", 0);
  // The message stays queued until the next frame, where it is delivered even before the systems
  // begin.
  e.PostMessage({"A", "Echo", "queued"});
  // Destroying the object this early shows that the timer, the sequence and the after-frame hook
  // still reach it; removal comes after the systems' endOfFrame step.
  r->onEveryFrame = [](Recorder& rec) { rec.object().Destroy(); };
  e.log().ClearCaptured();
  e.RunFrame(0.02);  // exactly one fixed step
  EXPECT_THAT(
      e.log().captured(),
      ElementsAre("A.Echo(queued)", "system.begin", "system.fixed", "A.every", "system.afterUpdate",
                  "A.Ping", "A.sequence", "A.after", "system.render", "A.endOfFrameSequence",
                  "system.endOfFrame", "A.disabled", "A.destroyed"));
}

// A system that logs its begin-frame step under its order value.
class OrderedSystem final : public engine::EngineSystem {
 public:
  // The order is a runtime value here, so this one type can claim a place already held by a system
  // of another type.
  OrderedSystem(engine::Log& log, engine::SystemOrder order,
                std::vector<engine::SystemOrder> needs = {})
      : log_(log), order_(order), needs_(std::move(needs)) {}
  engine::SystemOrder order() const override { return order_; }
  std::vector<engine::SystemOrder> dependencies() const override { return needs_; }
  void BeginFrame() override { log_.Write(engine::SystemName(order_)); }

 private:
  engine::Log& log_;
  engine::SystemOrder order_;
  std::vector<engine::SystemOrder> needs_;
};

// Services are one a type: a distinct type per order value.
template <engine::SystemOrder O>
class SystemAt final : public engine::EngineSystem {
 public:
  SystemAt(engine::Log& log, std::vector<engine::SystemOrder> needs = {})
      : log_(log), needs_(std::move(needs)) {}
  engine::SystemOrder order() const override { return O; }
  std::vector<engine::SystemOrder> dependencies() const override { return needs_; }
  void BeginFrame() override { log_.Write(engine::SystemName(O)); }

 private:
  engine::Log& log_;
  std::vector<engine::SystemOrder> needs_;
};

TEST(FrameOrder, SystemsRunInTheTablesOrderWhateverOrderTheyWereInstalledIn) {
  using engine::SystemOrder;
  engine::Engine e;
  e.AddService(std::make_unique<SystemAt<SystemOrder::Host>>(e.log()));
  e.AddService(std::make_unique<SystemAt<SystemOrder::Input>>(e.log()));
  e.AddService(std::make_unique<SystemAt<SystemOrder::Automation>>(e.log()));
  // Installed as Host, Input, Automation, the systems are listed by their order value, and the
  // frame below runs them in that same sequence.
  EXPECT_THAT(e.systemOrder(),
              ElementsAre(SystemOrder::Automation, SystemOrder::Input, SystemOrder::Host));
  e.log().ClearCaptured();
  e.RunFrames(1);
  EXPECT_THAT(e.log().captured(), ElementsAre("Automation", "Input", "Host"));
}

TEST(FrameOrder, AMissingDependencyOrATakenPlaceFailsWhenTheSystemIsInstalled) {
  using engine::SystemOrder;
  engine::Engine e;
  // A try block is used because the message is checked too, which EXPECT_THROW cannot do.
  try {
    e.AddService(
        std::make_unique<SystemAt<SystemOrder::Ui>>(e.log(), std::vector{SystemOrder::Input}));
    ADD_FAILURE() << "the Ui system was installed without the Input system";
  } catch (const engine::ProgrammingError& err) {
    EXPECT_STREQ(err.what(), "the Ui system needs the Input system installed first");
  }
  // A refused system leaves no trace, neither in the order nor as a service, so the same type can
  // be installed below once Input is there.
  EXPECT_TRUE(e.systemOrder().empty());
  EXPECT_EQ(e.Service<SystemAt<SystemOrder::Ui>>(), nullptr);

  e.AddService(std::make_unique<SystemAt<SystemOrder::Input>>(e.log()));
  e.AddService(
      std::make_unique<SystemAt<SystemOrder::Ui>>(e.log(), std::vector{SystemOrder::Input}));
  // The same place twice, from another type, or the same type again.
  EXPECT_THROW(e.AddService(std::make_unique<OrderedSystem>(e.log(), SystemOrder::Input)),
               engine::ProgrammingError);
  EXPECT_THROW(e.AddService(std::make_unique<SystemAt<SystemOrder::Input>>(e.log())),
               engine::ProgrammingError);
  EXPECT_THAT(e.systemOrder(), ElementsAre(SystemOrder::Input, SystemOrder::Ui));
  // The frame visits the installed systems, so a pointer kept to one of the three rejected objects
  // would be used here after its object was freed.
  e.RunFrames(1);  // nothing dangles
}

}  // namespace

// The pause manager over a fixture scene: the panels its set-up step builds, the timed
// reminder in game time, tips with callbacks (the "_LTQV" rename, the message after
// "继续游戏", a second request, a requester that is gone), the button delay in real
// seconds, the pause panel's hold on time and on its button, and the countdown tip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/core/codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/selectable.h"
#include "publisher/ui/qv_canvas_controller.h"
#include "publisher/ui/qv_pause_panel_manager.h"
#include "publisher/ui/tip_timer.h"
#include "support/flow_fixture.h"

namespace {

using publisher::QV_PausePanelController;
using publisher::QV_PausePanelManager;
using publisher::TipTimer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the messages a tip's callback delivers.
class TipReceiver final : public engine::Component {
 public:
  std::vector<std::string> received;
  // The name is read at delivery, which lets a test see whether the "_LTQV" suffix was still on
  // the object when the message came.
  void OnTip(const std::string& value) { received.push_back(object().name() + ":" + value); }
  static void Register(engine::TypeRegistry& r) {
    r.Component<TipReceiver>("TipReceiver").Method("OnTip", &TipReceiver::OnTip);
  }
};

// These paths resolve only after SetUp() has run: it builds the panels, and they hang under the
// manager's later name, not under "Tips" as the scene calls it.
constexpr const char* kTip = "QV_PausePanelManager/TipPanel";
constexpr const char* kTipText = "QV_PausePanelManager/TipPanel/Text";
constexpr const char* kTipButton = "QV_PausePanelManager/TipPanel/Button";
constexpr const char* kTipCaption = "QV_PausePanelManager/TipPanel/Button/Text";
constexpr const char* kPause = "QV_PausePanelManager/QV_PausePanel";
constexpr const char* kPauseButton = "QV_PausePanelManager/QV_PausePanel/Button";

// Tests open a small level, then step it with Frames(), 60 to a second. Two clocks matter: game
// time, which follows the time scale, and realtimeSinceStartup, which keeps going when the scale
// is 0.
class PausePanelTest : public testing_support::FlowFixture {
 protected:
  // A scene with a bare manager (its set-up step runs here, as when it is added in the
  // editor) and a player; then the first frame.
  void Open(const std::string& managerFields = R"("定时提示": true, "TipDelay": 30)") {
    // "Other" is empty on purpose: loading it shows what survives a scene that has no manager of
    // its own.
    const auto content = WriteContent(
        {{"Level", R"([{"name": "Tips", "components": [{"type": "QV_PausePanelManager", )" +
                       managerFields +
                       R"(}]}, {"name": "Player", "components": [{"type": "TipReceiver"}]}])"},
         {"Other", "[]"}});
    Start(content);
    // The level names TipReceiver as a component, so the type has to be registered after Start()
    // and before the scene is loaded.
    TipReceiver::Register(e().types());
    e().LoadSceneNow("Level");
    // Instance() is dereferenced unchecked here, so loading the scene must already have set it.
    manager().SetUp();
    Frames(1);
  }
  // Looked up at each call because a test may start the game again with other content, which
  // brings another manager.
  QV_PausePanelManager& manager() { return *QV_PausePanelManager::Instance(); }
  std::string TipText() { return Get<ui::TextLabel>(kTipText)->text; }
  // Searches by component and not by name, since a held request renames the object to
  // "Player_LTQV".
  TipReceiver& player() {
    for (engine::SceneObject* o : e().AllObjects())
      if (TipReceiver* r = o->GetComponent<TipReceiver>()) return *r;
    throw std::logic_error("no player");
  }
  // Runs frames until the tip panel shows (or `limit` seconds of real time passed);
  // the game time it showed at, or -1.
  double UntilTipShows(double limit) {
    // The limit is in real time because game time may stand still; a loop waiting for game seconds
    // would then never end.
    const double end = e().time().realtimeSinceStartup + limit;
    while (e().time().realtimeSinceStartup < end) {
      // A frame runs before the check, so a tip that is already up would be reported at once.
      // Callers have to hide it first.
      Frames(1);
      if (Shown(kTip)) return e().time().time;
    }
    return -1;
  }
  void ClickWhenClickable(const char* path) {
    // At most 600 frames, ten seconds, so a button that never becomes clickable cannot hang the
    // test.
    for (int i = 0; i < 600 && !Get<ui::Button>(path)->IsInteractable(); ++i) Frames(1);
    Get<ui::Button>(path)->Press();
  }
};

TEST_F(PausePanelTest, SetUpBuildsTheTopCanvasAndBothPanelsWithTheirSizesAndNames) {
  Open();
  engine::SceneObject& root = manager().object();
  EXPECT_EQ(root.name(), "QV_PausePanelManager");
  // 32767 is the largest signed 16-bit value, which puts this canvas at the top of the sorting
  // order.
  EXPECT_EQ(root.GetComponent<ui::Canvas>()->sortingOrder, 32767);
  const ui::CanvasScaler* scaler = root.GetComponent<ui::CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode, ui::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, engine::Vec2(1280, 720));

  struct Expected {
    const char* path;
    engine::Vec2 size;
    engine::Vec2 position;
  };
  // The tip button's height above the bottom edge is 63 + 37.5 = 100.5. Half its own height is
  // part of the sum, so a change of the button's height changes this number too.
  const Expected rects[] = {
      {kTip, {800, 600}, {0, 0}},
      {kTipText, {600, 300}, {0, 50}},
      {kTipButton, {225, 75}, {0, 63 + 75 * 0.5f}},
      {"QV_PausePanelManager/TipPanel/Button/Text", {225, 75}, {0, 0}},
      {kPauseButton, {225, 75}, {0, 350}},
  };
  for (const Expected& x : rects) {
    const ui::LayoutRect* r = Get<ui::LayoutRect>(x.path);
    // Stops the test here, as the next lines dereference the pointer.
    ASSERT_NE(r, nullptr) << x.path;
    EXPECT_EQ(r->size(), x.size) << x.path;
    EXPECT_EQ(r->anchoredPosition, x.position) << x.path;
  }
  // The button sits on the bottom edge; the pause panel covers the whole canvas.
  EXPECT_EQ(Get<ui::LayoutRect>(kTipButton)->anchorMin.y, 0);
  // Compared with the canvas's resolved size, not with the 1280 by 720 reference, which the scaler
  // need not yield.
  EXPECT_EQ(Get<ui::LayoutRect>(kPause)->size(), ui::ResolveLayout(root).localRect.size());

  const ui::TextLabel* text = Get<ui::TextLabel>(kTipText);
  EXPECT_EQ(text->text, "记得修改一下这个的尺寸");
  EXPECT_EQ(text->fontSize, 45);
  EXPECT_EQ(text->color, engine::Vec4(0, 0, 0, 1));
  EXPECT_EQ(text->alignment, ui::TextAlignment::MiddleCenter);
  // Long messages wrap at the 600 width and may then run past the 300 height instead of being cut.
  EXPECT_EQ(text->verticalOverflow, ui::VerticalOverflow::Overflow);
  EXPECT_EQ(text->horizontalOverflow, ui::HorizontalOverflow::Wrap);
  EXPECT_EQ(Get<ui::TextLabel>(kTipCaption)->text, "好的");
  EXPECT_EQ(Get<ui::TextLabel>("QV_PausePanelManager/QV_PausePanel/Button/Text")->text, "继续游戏");
  EXPECT_NE(Get<QV_PausePanelController>(kPause), nullptr);
  EXPECT_FALSE(Shown(kTip));
  EXPECT_FALSE(Shown(kPause));
  EXPECT_EQ(e().timeScale(), 1);  // building the pause panel stopped nothing
}

TEST_F(PausePanelTest, TheReminderComesAt45sThenEvery30sButNotWhileThePausePanelHoldsTime) {
  Open();
  // The tolerance of 0.05 s is three frames.
  EXPECT_NEAR(UntilTipShows(60), 45, 0.05);
  EXPECT_EQ(TipText(), "健康游戏提醒：请合理安排游戏时间。");
  // Hidden directly, because the tip's own button would open the pause panel and stop the clock
  // that the next reminder needs.
  engine::SetShown(manager().TipPanel, false);
  EXPECT_NEAR(UntilTipShows(60), 75, 0.05);

  // "好的" opens the pause panel, which holds the time scale at 0: no reminder comes.
  Get<ui::Button>(kTipButton)->Press();
  ASSERT_TRUE(Shown(kPause));
  const double stoppedAt = e().time().time;
  // 120 real seconds are four reminder intervals; -1 says that not one of them brought a tip.
  EXPECT_EQ(UntilTipShows(120), -1);
  EXPECT_EQ(e().time().time, stoppedAt);

  ClickWhenClickable(kPauseButton);
  EXPECT_EQ(e().timeScale(), 1);
  // 75 + 30 = 105: the paused stretch does not count, and the schedule goes on from where it
  // stopped.
  EXPECT_NEAR(UntilTipShows(60), 105, 0.05);
}

TEST_F(PausePanelTest, AHeldRequestKeepsItsTextAgainstLaterTipsWhileTheTimedOneKeepsItsSchedule) {
  Open();
  // This request names a requester and is therefore held. The two tips after it name none, and
  // they must not overwrite its text, with or without a delay.
  manager().ShowTip(player().object(), "OnTip", "1", "领取奖励");
  EXPECT_EQ(TipText(), "领取奖励");
  manager().ShowTip("别的提示");
  manager().ShowTip("再一个", 2);
  EXPECT_EQ(TipText(), "领取奖励");
  // 46 seconds of frames carry the game past the first reminder at 45 s, which must leave the held
  // text alone too.
  Frames(static_cast<int>(46 * 60));  // the timed tip ran at 45 s
  EXPECT_EQ(TipText(), "领取奖励");
  // The reminder is scheduled under its method's name. Being turned away once must not cancel the
  // repeats.
  EXPECT_TRUE(manager().IsScheduled("ShowTip"));
}

TEST_F(PausePanelTest, ACallbackRenamesTheRequesterAndReachesItAfterContinueWithItsNameBack) {
  Open();
  manager().ShowTip(player().object(), "OnTip", "1", "看完广告领取奖励");
  EXPECT_EQ(player().object().name(), "Player_LTQV");
  // The line gives the requester's old name first and the new one in brackets, so it is written
  // with both names known.
  EXPECT_THAT(
      LogLines("Player("),
      ElementsAre(
          "Player(Player_LTQV)的 OnTip 方法调用了弹窗.\n值为：1 ,提示信息为： 看完广告领取奖励"));
  EXPECT_TRUE(Shown(kTip));

  // Confirming the tip only swaps it for the pause panel and makes the two host calls; the
  // requester hears nothing yet.
  Get<ui::Button>(kTipButton)->Press();
  EXPECT_FALSE(Shown(kTip));
  EXPECT_TRUE(Shown(kPause));
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowVIVO()"));
  ClickWhenClickable(kPauseButton);
  EXPECT_FALSE(Shown(kPause));
  // Continuing does not deliver the message at once. It follows 0.1 s later in game time, which
  // the closed pause panel has let run again.
  EXPECT_THAT(player().received, IsEmpty());

  // The loop gives up after one game second, so a lost message fails the checks below instead of
  // hanging the test.
  const double continuedAt = e().time().time;
  while (player().received.empty() && e().time().time < continuedAt + 1) Frames(1);
  // 0.1 s is six frames; the message can only come on a frame, so one frame of slack is allowed,
  // plus a little for rounding.
  EXPECT_NEAR(e().time().time - continuedAt, 0.1, 1.0 / 60 + 1e-6);
  EXPECT_THAT(player().received, ElementsAre("Player_LTQV:1"));  // delivered under the held name
  EXPECT_EQ(player().object().name(), "Player");
  // An empty GameObjectName means that no request is held, which is what lets later tips set their
  // text.
  EXPECT_FALSE(manager().held().GameObjectName.IsSet());
  EXPECT_THAT(LogLines("CallBack"), ElementsAre("CallBack", "CallBack："));
}

TEST_F(PausePanelTest, ASecondRequestGivesTheFirstItsNameBackAndAGoneRequesterStillEndsTheRequest) {
  Open();
  engine::SceneObject& other = e().CreateObject("Chest");
  manager().ShowTip(player().object(), "OnTip", "1", "第一个");
  // Unlike a plain tip, a request with a requester replaces the one held. The first requester must
  // get its name back here, since its callback will not run and restore it later.
  manager().ShowTip(other, "OnTip", "2", "第二个");
  EXPECT_EQ(player().object().name(), "Player");
  EXPECT_EQ(other.name(), "Chest_LTQV");
  EXPECT_EQ(TipText(), "第二个");
  // preGameObjectName keeps the name from before the suffix was added, for putting it back.
  EXPECT_EQ(manager().held().preGameObjectName, "Chest");

  other.Destroy();
  Frames(1);
  // Called directly, skipping both buttons and the 0.1 s wait; only the search for the vanished
  // requester matters here.
  manager().CallBack();
  EXPECT_THAT(LogLines("CallBack：找不到"),
              ElementsAre("CallBack：找不到 Chest_LTQV，消息 OnTip 未送达"));
  // The request is cleared although its message reached nobody. Were it still held, plain tips
  // would be refused from then on.
  EXPECT_FALSE(manager().held().GameObjectName.IsSet());
  EXPECT_TRUE(manager().held().preGameObjectName.empty());
  EXPECT_THAT(player().received, IsEmpty());
  // The tips are free again.
  manager().ShowTip("之后的提示");
  EXPECT_EQ(TipText(), "之后的提示");
}

TEST_F(PausePanelTest, TheButtonDelayCountsDownInRealSecondsEvenWithTimeStopped) {
  Open(R"("定时提示": false)");
  // With game time stopped, only a countdown on the real clock can move.
  e().SetTimeScale(0);
  manager().ShowTip("请稍候", 5);
  ui::Button& button = *Get<ui::Button>(kTipButton);
  std::vector<std::string> captions;
  const double start = e().time().realtimeSinceStartup;
  // Six seconds cover the five of the countdown and one more, in which the caption must not change
  // again.
  while (e().time().realtimeSinceStartup - start < 6) {
    const std::string caption = Get<ui::TextLabel>(kTipCaption)->text;
    // A caption is noted only when it differs from the last one, so the list holds the changes and
    // not one entry per frame.
    if (captions.empty() || captions.back() != caption) {
      captions.push_back(caption);
      EXPECT_EQ(button.IsInteractable(), caption == "好的") << caption;
      if (caption != "好的(5)") {
        // The nth caption is due n - 1 seconds after the start: "好的(4)" is the second, at 1 s, and
        // the bare "好的" the sixth, at 5 s.
        EXPECT_NEAR(e().time().realtimeSinceStartup - start,
                    static_cast<double>(captions.size() - 1), 0.05)
            << caption;
      }
    }
    // The frame comes last in the loop, so the first caption is read before any frame has run:
    // ShowTip() itself must have set "好的(5)".
    Frames(1);
  }
  EXPECT_THAT(captions, ElementsAre("好的(5)", "好的(4)", "好的(3)", "好的(2)", "好的(1)", "好的"));
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_EQ(TipText(), "请稍候");

  // No delay: the caption is itself at once.
  manager().ShowTip("马上", 0);
  // One frame is enough here, where a delay of 5 needs five seconds.
  Frames(1);
  EXPECT_EQ(Get<ui::TextLabel>(kTipCaption)->text, "好的");
  EXPECT_TRUE(button.IsInteractable());
}

TEST_F(PausePanelTest, ThePausePanelStopsTimeHoldsItsButtonTwoRealSecondsAndShowsAPicture) {
  // These fields replace the defaults of Open(). With a single picture in the list, the one shown
  // is certain.
  Open(R"("宣传图": ["promo_a"])");
  e().SetTimeScale(0.5f);
  manager().ShowTip("休息一下");
  // The scale is already stored while only the tip is up, before the pause panel sets it to 0.
  // Closing the panel gives back this 0.5 and not a fixed 1.
  EXPECT_EQ(manager().m_TimeScale, 0.5f);
  Get<ui::Button>(kTipButton)->Press();
  EXPECT_EQ(e().timeScale(), 0);
  EXPECT_EQ(Get<ui::Image>(kPause)->picture, "promo_a");
  ui::Button& resume = *Get<ui::Button>(kPauseButton);
  // Measured in real time, as game time is stopped by the panel. The loop ends after 5 s at the
  // latest, and the check for 2 s then fails.
  const double shownAt = e().time().realtimeSinceStartup;
  while (!resume.IsInteractable() && e().time().realtimeSinceStartup - shownAt < 5) Frames(1);
  EXPECT_NEAR(e().time().realtimeSinceStartup - shownAt, 2, 0.05);
  resume.Press();
  EXPECT_FALSE(Shown(kPause));
  EXPECT_EQ(e().timeScale(), 0.5f);
}

TEST_F(PausePanelTest, ASecondManagerDestroysItselfAndTheFirstOutlivesSceneLoads) {
  Open();
  QV_PausePanelManager* first = &manager();
  EXPECT_TRUE(first->object().scene()->isPersistent());
  // Loading the level again brings a second manager on a new "Tips" object. The first was renamed
  // by its set-up step, so an object still called "Tips" could only be the second one.
  e().LoadSceneNow("Level");
  Frames(1);
  EXPECT_EQ(QV_PausePanelManager::Instance(), first);
  EXPECT_EQ(ObjectsNamed("Tips"), 0);
  // This scene has no manager, so the instance found afterwards can only be the surviving first
  // one.
  e().LoadSceneNow("Other");
  Frames(1);
  EXPECT_EQ(QV_PausePanelManager::Instance(), first);
}

// What the set-up step decides about each object under the manager: the tree, the
// rectangles, the labels' sizes and captions, the controls. Colours are the content's.
std::vector<std::string> Describe(const engine::SceneObject& root) {
  std::vector<std::string> out;
  // Walks the tree depth first with its own stack, taking the last child first. The order depends
  // on the sibling order alone, so equal trees give equal lists and swapped siblings show up as a
  // difference.
  std::vector<const engine::SceneObject*> stack{&root};
  while (!stack.empty()) {
    const engine::SceneObject* o = stack.back();
    stack.pop_back();
    // Skipped before its children are pushed, so the whole branch below it is left out too.
    if (o->name() == "TipTimer") continue;  // content of its own beside the built panels
    std::ostringstream line;
    line << o->Path() << (o->activeSelf() ? "" : " hidden");
    if (const ui::LayoutRect* r = o->GetComponent<ui::LayoutRect>())
      line << " anchors " << r->anchorMin.x << "," << r->anchorMin.y << "-" << r->anchorMax.x << ","
           << r->anchorMax.y << " pos " << r->anchoredPosition.x << "," << r->anchoredPosition.y
           << " size " << r->sizeDelta.x << "," << r->sizeDelta.y;
    // Only a button's caption is written out; the text of other labels is left out of the
    // comparison. The parent is used unchecked, so a label is expected below the root, not on it.
    if (const ui::TextLabel* t = o->GetComponent<ui::TextLabel>())
      line << " text " << t->fontSize << " " << static_cast<int>(t->alignment) << " "
           << static_cast<int>(t->verticalOverflow)
           << (t->object().parent()->GetComponent<ui::Button>() ? " " + t->text : "");
    if (o->GetComponent<ui::Button>()) line << " button";
    if (o->GetComponent<ui::Image>()) line << " image";
    if (o->GetComponent<QV_PausePanelController>()) line << " controller";
    if (const ui::Canvas* c = o->GetComponent<ui::Canvas>()) line << " canvas " << c->sortingOrder;
    out.push_back(line.str());
    for (const engine::Transform* child : o->transform().children())
      stack.push_back(&child->object());
  }
  return out;
}

TEST_F(PausePanelTest, TheShippedBootSceneHoldsThePanelsTheSetUpStepBuilds) {
  Open();
  // Kept as plain strings before Start() brings in the shipped content, so nothing here points
  // into the first scene.
  const std::vector<std::string> built = Describe(manager().object());
  const char* shipped = std::getenv("FPS_CONTENT_DIR");
  ASSERT_NE(shipped, nullptr);
  Start(shipped);
  e().LoadSceneNow("Boot");
  Frames(1);
  ASSERT_NE(QV_PausePanelManager::Instance(), nullptr);
  // SetUp() is not called on the shipped scene: its panels must be stored in the content as the
  // step would build them. After a change to that step the Boot scene has to be built again.
  EXPECT_EQ(Describe(manager().object()), built);
  EXPECT_FALSE(manager().宣传图.empty());
  EXPECT_TRUE(manager().定时提示);
  EXPECT_TRUE(manager().object().scene()->isPersistent());
  // Checked apart, since Describe() leaves this object out.
  EXPECT_NE(Get<TipTimer>("QV_PausePanelManager/TipTimer"), nullptr);
}

// ---- TipTimer ----

class TipTimerTest : public testing_support::FlowFixture {
 protected:
  void Open(bool withInformationListener) {
    const auto content = WriteContent({{"Level", R"([{"name": "Timer", "components": [
        {"type": "Canvas"}, {"type": "TipTimer", "Confirm_btn": "Timer/Panel/Confirm"}], "children": [
          {"name": "Panel", "components": [{"type": "LayoutRect"}, {"type": "Image"}], "children": [
            {"name": "Confirm", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "Text", "components": [{"type": "LayoutRect"}, {"type": "TextLabel"}]}]}]}]}])"}});
    Start(content);
    e().LoadSceneNow("Level");
    // The event is static, so a listener is shared by whatever runs in this process; it is added
    // only for tests that ask for one.
    if (withInformationListener)
      listener_ = publisher::QV_CanvasController::ShowPausePanel.Add(
          [this](const std::string& info) { information.push_back(info); });
    Frames(1);
  }
  // The listener captures this fixture. Left in the static event, it would be called on a
  // destroyed object in a later test.
  ~TipTimerTest() override {
    if (listener_) publisher::QV_CanvasController::ShowPausePanel.Remove(listener_);
  }
  std::string Caption() { return Get<ui::TextLabel>("Timer/Panel/Confirm/Text")->text; }

  std::vector<std::string> information;
  // Stays empty when Open() was told to add no listener, which the destructor tests before it
  // removes anything.
  engine::EventHandle listener_;
};

TEST_F(TipTimerTest, ShowsAt60sThenEvery48sWithACountdownBeforeItCanBeConfirmed) {
  Open(true);
  EXPECT_FALSE(Shown("Timer/Panel"));
  std::vector<double> shownAt;
  std::vector<std::string> captions;
  bool wasShown = false;
  // 160 s reach just past the third showing at 60 + 2 * 48 = 156; a fourth would come at 204.
  while (e().time().time < 160) {
    Frames(1);
    const bool shown = Shown("Timer/Panel");
    // Notes only the change from hidden to shown, so a panel that stays up for seconds counts
    // once.
    if (shown && !wasShown) shownAt.push_back(e().time().time);
    // Captions are gathered during the first showing only; later countdowns would repeat them.
    if (shown && shownAt.size() == 1 && (captions.empty() || captions.back() != Caption())) {
      captions.push_back(Caption());
      EXPECT_EQ(Get<ui::Button>("Timer/Panel/Confirm")->enabled(), Caption() == "确认")
          << Caption();
    }
    // Confirmed as soon as the countdown allows. The 48 s still run from one showing to the next
    // and are not lengthened by the wait for the button.
    if (shown && Caption() == "确认") Get<ui::Button>("Timer/Panel/Confirm")->Press();
    wasShown = Shown("Timer/Panel");
  }
  // Must hold before the entries are indexed below.
  ASSERT_EQ(shownAt.size(), 3u);
  EXPECT_NEAR(shownAt[0], 60, 0.05);
  EXPECT_NEAR(shownAt[1], 108, 0.05);
  EXPECT_THAT(captions, ElementsAre("3", "2", "1", "确认"));
  EXPECT_NEAR(shownAt[2], 156, 0.05);
  EXPECT_THAT(information, ElementsAre("继续游戏", "继续游戏", "继续游戏"));
}

TEST_F(TipTimerTest, AConfirmWithNobodyListeningJustHidesThePanel) {
  Open(false);
  // Called directly to spare the test the 60 s wait for the first showing.
  Get<TipTimer>("Timer")->ShowTip();
  // Four seconds outlast the countdown of three.
  Frames(4 * 60);
  ASSERT_EQ(Caption(), "确认");
  Get<ui::Button>("Timer/Panel/Confirm")->Press();
  EXPECT_FALSE(Shown("Timer/Panel"));
  EXPECT_THAT(information, IsEmpty());
}

}  // namespace

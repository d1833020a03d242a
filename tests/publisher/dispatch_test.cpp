// The ad button registry at work (scan, rebuild, refresh, dispatch order, key-pair edits),
// the touch detector, ADTools and the trigger components, over fixture scenes with a
// host that records every call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dispatch_fixture.h"
#include "platform/host/host.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "publisher/ads/ad_tools.h"
#include "publisher/ads/click_ad.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/touch_detection.h"
#include "support/test_scenes.h"

namespace {

using input::Key;
using publisher::ADType;
using publisher::ShowADManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Scene objects without their enclosing brackets: a scene text joins them with "[", "," and "]",
// so the same controls can stand in a scene with a registry or without one.
constexpr const char* kRegistry = R"(
  {"name": "QV_ADManager", "components": [{"type": "QVADManager"}, {"type": "ShowADManager"}]})";

// Buttons Alpha and Beta (Beta under a hidden panel), the toggle Switch.
constexpr const char* kControls = R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Alpha", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "Hidden", "active": false, "components": [{"type": "LayoutRect"}], "children": [
       {"name": "Beta", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]}]},
     {"name": "Switch", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Toggle"}]}]})";

// Names controls in the registry's lists, presses them and compares the host calls that follow. In
// these tests list 0 asks for ShowOPPO() and ShowVIVO(), list 1 for ShowOPPO(), list 5 for
// ShowADOnPlay(), and list 8 starts a rescan instead of a request.
class RegistryTest : public testing_support::DispatchFixture {
 protected:
  // Boot: the registry and the controls; Next: the controls again.
  void Boot(const std::vector<std::vector<std::string>>& lists) {
    // Next has no registry of its own, so what happens to its controls after a load is the work of
    // the registry that came from Boot.
    StartDispatch(
        WriteDispatchContent({{"Boot", std::string("[") + kRegistry + "," + kControls + "]"},
                              {"Next", std::string("[") + kControls + "]"}},
                             lists));
    e().LoadSceneNow("Boot");
    // This frame gives the registry time to scan the scene and hook its controls; a press before
    // it would find no handler. Calls made on the way are then dropped, so that a test compares
    // just its own.
    Frames(1);
    TakeCalls();
  }
  void Press(const std::string& path) { Get<ui::Button>(path)->Press(); }
  // Presses with the keys held, then lets go of them.
  void PressHolding(std::vector<Key> keys, const std::string& path) {
    // The keys go down a full frame before the press, because the press handler looks at what is
    // held at that moment. The release gets its own frame too, so no key carries over into the
    // next call and completes another pair there.
    for (Key k : keys) HoldKey(k, true);
    Frames(1);
    Press(path);
    for (Key k : keys) HoldKey(k, false);
    Frames(1);
  }
};

TEST_F(RegistryTest, PressDispatchesByEveryListThatNamesIt) {
  struct Case {
    std::vector<int> lists;  // the lists that name "Alpha"
    std::vector<std::string> calls;
  };
  // The calls come in the order of the lists, not in the order a case names them: {5, 4, 3, 2, 1}
  // still starts with list 1's ShowOPPO() and ends with list 5's ShowADOnPlay(). Lists 6 and 7 add
  // no call, and they don't hold back list 5 either.
  const Case cases[] = {
      {{0, 5}, {"ShowOPPO()", "ShowVIVO()", "ShowADOnPlay()"}},
      {{5, 4, 3, 2, 1},
       {"ShowOPPO()", "ShowVIVO()", "ShowTestNative()", "ShowTestChaPing()", "ShowADOnPlay()"}},
      {{5, 6, 7}, {"ShowADOnPlay()"}},
      {{6, 7}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // A fresh set of lists for each case, since names left from the previous one would add calls.
    // Boot then writes the content anew and starts again from it.
    std::vector<std::vector<std::string>> lists(publisher::kADTypeCount);
    for (int i : c.lists) lists[static_cast<size_t>(i)] = {"Alpha"};
    Boot(lists);
    Press("Canvas/Alpha");
    EXPECT_EQ(TakeCalls(), c.calls) << "lists " << ::testing::PrintToString(c.lists);
  }
}

TEST_F(RegistryTest, KeyPairsEditTheListsOnThePressThatMadeTheEdit) {
  Boot({{"Alpha"}, {}, {}, {}, {}, {"Alpha"}});
  PressHolding({Key::A, Key::O}, "Canvas/Alpha");
  // List 0 gives the first two calls and list 5 the last. The ShowOPPO() between them comes from
  // list 1, which was empty until this press, so the edit must be made before the lists are read.
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowVIVO()", "ShowOPPO()", "ShowADOnPlay()"));
  EXPECT_THAT(List(ADType::OPPO广告的按钮), ElementsAre("Alpha"));
  PressHolding({Key::A, Key::O}, "Canvas/Alpha");  // already there: nothing more is added
  EXPECT_THAT(List(ADType::OPPO广告的按钮), ElementsAre("Alpha"));
  // Drops the calls of the repeated press, so that the empty result below speaks for T + D alone.
  TakeCalls();

  // Holding T + D empties it from every list first, so this press requests nothing.
  PressHolding({Key::T, Key::D}, "Canvas/Alpha");
  EXPECT_THAT(TakeCalls(), IsEmpty());
  for (int i = 0; i < publisher::kADTypeCount; ++i) EXPECT_THAT(List(ADType(i)), IsEmpty()) << i;

  // One key of a pair is not the pair; each pair files under its own list.
  PressHolding({Key::A}, "Canvas/Alpha");
  PressHolding({Key::T, Key::I}, "Canvas/Alpha");
  // D is also half of T + D, but T was let go after the press before, so this files the name and
  // removes nothing.
  PressHolding({Key::H, Key::D}, "Canvas/Alpha");
  EXPECT_THAT(List(ADType::测试插屏的按钮), ElementsAre("Alpha"));
  EXPECT_THAT(List(ADType::不接广告的按钮), ElementsAre("Alpha"));
  EXPECT_THAT(List(ADType::OPPO广告的按钮), IsEmpty());
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowTestChaPing()", "ShowTestChaPing()"));
}

// Three calls are expected from four actions: Beta pressed while hidden gives none, Beta shown
// gives one, and the toggle gives one for each change. Beta is never hooked by the test itself, so
// the scan must reach objects under a hidden parent.
TEST_F(RegistryTest, HiddenButtonsAndBothWaysOfAToggleDispatch) {
  Boot({{}, {"Beta", "Switch"}});
  Press("Canvas/Hidden/Beta");  // hidden: not pressable
  e().FindByPath("Canvas/Hidden")->SetActive(true);
  Press("Canvas/Hidden/Beta");
  ui::Toggle* toggle = Get<ui::Toggle>("Canvas/Switch");
  toggle->SetIsOn(true);
  toggle->SetIsOn(false);
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowOPPO()", "ShowOPPO()"));
}

TEST_F(RegistryTest, RescanAfterASecondHooksOnlyControlsItHasNotSeen) {
  Boot({{}, {"Alpha", "Late"}, {}, {}, {}, {}, {}, {}, {"Refresh"}});
  // Made after the scan: no handler yet.
  engine::SceneObject& late = e().CreateObject("Late");
  // Late joins the canvas that the registry has already scanned; its name is in list 1, so a
  // missing handler is the one reason its first press stays silent.
  late.transform().SetParent(&e().FindByPath("Canvas")->transform(), false);
  late.AddComponent<ui::LayoutRect>();
  late.AddComponent<ui::Button>();
  engine::SceneObject& refresh = e().CreateObject("Refresh");
  refresh.AddComponent<ui::Button>();
  refresh.GetComponent<ui::Button>()->clicked.Add([] { ShowADManager::ClickEvent("Refresh"); });
  late.GetComponent<ui::Button>()->Press();
  EXPECT_THAT(TakeCalls(), IsEmpty());

  // Goes straight to the handler with a name from list 8, as a press of that button would. It logs
  // the refresh at once, but the scan itself follows a second later.
  ShowADManager::ClickEvent("Refresh");
  EXPECT_THAT(LogLines("更新列表"), ElementsAre("更新列表"));
  Frames(54);  // 0.9 s
  late.GetComponent<ui::Button>()->Press();
  EXPECT_THAT(TakeCalls(), IsEmpty());
  // 54 + 12 frames at 60 a second make 1.1 s, just past the delay; at 0.9 s Late was still without
  // a handler.
  Frames(12);
  late.GetComponent<ui::Button>()->Press();
  Press("Canvas/Alpha");
  // One call for each button. Alpha was hooked by the first scan, so a second handler from the
  // rescan would show here as a third ShowOPPO().
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowOPPO()"));
  EXPECT_EQ(ShowADManager::Instance()->_allButton.size(), 4u);  // Alpha, Beta, Late, Refresh
}

TEST_F(RegistryTest, ControlKeptAliveAcrossSceneLoadsKeepsOneHandler) {
  Boot({{}, {"Alpha"}});
  e().FindByPath("Canvas")->KeepAlive();
  // KeepAlive must come before this load, or the first canvas would go with its scene and there
  // would be nothing to find twice.
  e().LoadSceneNow("Next");  // the rebuild finds the kept canvas again, and Next's own
  Frames(1);
  EXPECT_THAT(LogLines("新场景已加载"),
              ElementsAre("新场景已加载，场景名字Boot", "新场景已加载，场景名字Next"));
  // Two objects now share the path Canvas/Alpha and FindByPath returns a single one, so the loop
  // picks them by name. A doubled handler on the kept button would make three calls.
  for (engine::SceneObject* o : e().AllObjects())
    if (o->name() == "Alpha") o->GetComponent<ui::Button>()->Press();
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowOPPO()"));  // two buttons, once each
  EXPECT_EQ(ObjectsNamed("QV_ADManager"), 1);
}

TEST_F(RegistryTest, SceneThatIsNotLoadedYetIsScannedOnceWhenItIs) {
  StartDispatch(
      WriteDispatchContent({{"Main", std::string("[") + kControls + "]"}}, {{}, {"Alpha"}}));
  // No scene is active yet: the registry in the persistent scene retries every 0.5 s.
  engine::SceneObject& registry = e().CreateObject("QV_ADManager");
  // Built by hand with the same two components, in the same order, as the registry in kRegistry.
  registry.AddComponent<publisher::QVADManager>();
  registry.AddComponent<ShowADManager>();
  // 61 frames take in the checks at frames 1, 31 and 61. With 60 the third would not have come
  // yet.
  Frames(61);
  EXPECT_EQ(LogLines("检测场景加载是否完成").size(), 3u);  // at 0, 0.5 and 1 s
  EXPECT_THAT(LogLines("新场景已加载"), IsEmpty());
  e().LoadSceneNow("Main");
  // A whole second leaves room for two more checks, so the single log line below also shows that
  // the retries stop once the scene has been found.
  Frames(60);
  EXPECT_THAT(LogLines("新场景已加载"), ElementsAre("新场景已加载，场景名字Main"));
  Press("Canvas/Alpha");
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()"));
}

TEST_F(RegistryTest, SecondRegistryFromAReloadedFirstSceneDestroysItself) {
  Boot({{}, {"Alpha"}});
  ShowADManager* first = ShowADManager::Instance();
  // Boot holds a registry object of its own, so for a moment there are two. The first must win,
  // because its static instance and lists are already in use.
  e().LoadSceneNow("Boot");
  Frames(1);
  EXPECT_EQ(ShowADManager::Instance(), first);
  EXPECT_EQ(ObjectsNamed("QV_ADManager"), 1);
  Press("Canvas/Alpha");
  // Alpha is a new object after the reload. One call means that the surviving registry hooked it
  // and the one that went away left no handler behind.
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()"));
}

// Both cameras have the cube straight ahead at the origin. Its near face is at z = -0.5, so it is
// 4.5 units from CamA and 3.5 from CamB, and a touch in the centre hits it from both.
constexpr const char* kTouchScene = R"(
  [{"name": "QV_TouchDetection", "components": [{"type": "TouchDetection"}]},
   {"name": "CamA", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
   {"name": "CamB", "position": [0, 0, -4], "components": [{"type": "Camera", "depth": 1}]},
   {"name": "Cube", "components": [{"type": "BoxCollider"}]}])";

class TouchTest : public testing_support::DispatchFixture {
 protected:
  void SetUp() override {
    StartDispatch(WriteDispatchContent(
        {{"Boot", std::string("[") + kRegistry + "]"}, {"World", kTouchScene}}, {{}, {"Cube"}}));
    // The registry arrives with Boot and lives on into World, which has the detector, the cameras
    // and the cube but no registry.
    e().LoadSceneNow("Boot");
    e().LoadSceneNow("World");
    Frames(1);
    TakeCalls();
  }
  void Touch(engine::Vec2 at) {
    input::InputSystem::Of(e())->Tap(at);
    Frames(2);
  }
  // The middle of a 1280 x 720 screen.
  const engine::Vec2 centre{640, 360};
};

// The panel text is the running count of touches, a fixed heading, then one name per hit. A miss
// still raises the count, and a cube seen by two cameras is listed and dispatched twice.
TEST_F(TouchTest, EveryBeganTouchCountsAndDispatchesOncePerCameraThatHits) {
  Touch({5, 5});  // nothing there
  EXPECT_EQ(PanelText(), "1你点击到了这些按钮：\n");
  EXPECT_THAT(TakeCalls(), IsEmpty());
  Touch(centre);
  EXPECT_EQ(PanelText(), "2你点击到了这些按钮：\nCube;\nCube;\n");
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowOPPO()", "ShowOPPO()"));
  e().FindByPath("CamA")->SetActive(false);
  e().FindByPath("CamB")->transform().SetPosition({0, 0, -12});  // out of reach: 11.5 units
  Touch(centre);
  EXPECT_EQ(PanelText(), "3你点击到了这些按钮：\n");
}

TEST_F(TouchTest, KeyPListsTheCamerasAndKeyLClosesThePanel) {
  HoldKey(Key::P, true);
  Frames(1);
  HoldKey(Key::P, false);
  EXPECT_THAT(LogLines("Camera "), ElementsAre("Camera 1 Name:CamA", "Camera 2 Name:CamB"));
  EXPECT_EQ(PanelText(), "正在使用的摄像机们为：\nCamA;CamB;");
  // 70 frames are about 1.17 s, longer than the panel's one-second animation, so the opening has
  // ended before L is pressed; the closing below gets the same time. L stays down throughout, and
  // the panel still ends closed.
  Frames(70);
  EXPECT_TRUE(publisher::NativeTestManager::instance()->_openPanel);
  HoldKey(Key::L, true);
  Frames(70);
  EXPECT_FALSE(publisher::NativeTestManager::instance()->_openPanel);
}

TEST_F(TouchTest, AdToolsReportsANameUntilItsPressIsFinished) {
  using publisher::ADTools;
  ADTools::PressButton("Shop");
  EXPECT_EQ(PanelText(), "触发弹窗的对象名称为：Shop");
  ADTools::PressButton();
  EXPECT_EQ(PanelText(), "触发弹窗的对象名称为：UnKnowObject");
  ADTools::PressButton("Shop");  // still tracked: not shown again
  EXPECT_EQ(PanelText(), "触发弹窗的对象名称为：UnKnowObject");
  ADTools::PressButtonFinish("Shop");
  ADTools::PressButton("Shop");
  EXPECT_EQ(PanelText(), "触发弹窗的对象名称为：Shop");
  // Finishing took Shop out of the list and the next press put it back at the end, hence its place
  // after the default name, which was never finished.
  EXPECT_THAT(ADTools::pressedBtnName(), ElementsAre("UnKnowObject", "Shop"));
}

// Trigger components ---------------------------------------------------------------------

constexpr const char* kTriggerScene = R"(
  [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Counted", "components": [{"type": "LayoutRect", "sizeDelta": [200, 100]}, {"type": "Image"},
        {"type": "Button"}, {"type": "ClickAD", "_adtype": "%s", "弹出广告的点击次数": %d}]}]}])";

class TriggerTest : public testing_support::DispatchFixture {
 protected:
  // Boot brings the registry, then Main the trigger under test. Requests made while Main loads are
  // dropped here, so a test about loading must load Main again itself.
  void Load(const std::string& scene, const std::vector<std::vector<std::string>>& lists = {}) {
    StartDispatch(WriteDispatchContent(
        {{"Boot", std::string("[") + kRegistry + "]"}, {"Main", scene}}, lists));
    e().LoadSceneNow("Boot");
    e().LoadSceneNow("Main");
    Frames(1);
    TakeCalls();
  }
  void Click(const std::string& path) {
    // Plays a real click through the automation script, with a pointer down and up.
    // Button::Press() would skip the pointer down that ClickAD counts. The path goes into the JSON
    // unescaped, so it must hold no quotes or backslashes.
    Run(R"({"click": ")" + path + R"("})");
    Frames(2);
  }
};

TEST_F(TriggerTest, ClickADRequestsItsMemberByNameOnEveryCountPlusOnePointerDown) {
  struct Case {
    const char* adtype;
    int count;
    std::vector<std::string> callsOverSixPresses;
  };
  // A count of n lets n presses pass and requests on the next: in six presses, 0 gives six
  // requests, 2 gives two, and 1 gives three, on the 2nd, 4th and 6th.
  const Case cases[] = {
      {"ShowADOnAnyWhere", 0, std::vector<std::string>(6, "ShowADOnAnyWhere()")},
      {"ShowTestTable", 2, {"ShowTestTable()", "ShowTestTable()"}},  // the 3rd and 6th
      {"ShowOV", 1, {"ShowOV()", "ShowOV()", "ShowOV()"}},           // one host method
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adtype);
    char scene[1024];
    // Fills in the name, then the count. Text beyond the buffer would be cut off and leave broken
    // JSON, so a longer template needs a larger buffer.
    std::snprintf(scene, sizeof scene, kTriggerScene, c.adtype, c.count);
    Load(scene);
    for (int i = 0; i < 6; ++i) Click("Canvas/Counted");
    EXPECT_EQ(TakeCalls(), c.callsOverSixPresses);
  }
  // A new component counts from 0 again (ShowOV, 1: one press short of a request).
  Click("Canvas/Counted");
  // Had the count outlived the reload, the click after it would be the second in a row and request
  // ShowOV().
  e().LoadSceneNow("Main");
  Frames(1);
  Click("Canvas/Counted");
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(TriggerTest, ClickADAndTheRegistryBothHearOnePressOfTheSameButton) {
  char scene[1024];
  std::snprintf(scene, sizeof scene, kTriggerScene, "ShowVIVO", 0);
  Load(scene, {{}, {"Counted"}});
  Click("Canvas/Counted");
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowVIVO()", "ShowOPPO()"));  // down, then the click
}

// Both calls fail for want of a host. The single log line belongs to ShowMore, so the failed
// ShowOPPO left no such line and threw nothing out of ShowAD().
TEST(OVClickAD, HostFailuresAreSwallowedByClickADAndLoggedByOVClickAD) {
  engine::Engine e;
  engine::Host::Install(e, engine::MakeNoHost());
  publisher::ClickAD click;
  click._adtype = publisher::ADClass::ShowOPPO;
  click.ShowAD();
  publisher::OV_ClickAD::ShowAD("ShowMore");
  EXPECT_THAT(testing_support::LinesWith(e, "接口："), ElementsAre("接口：ShowMore没有实现。"));
}

constexpr const char* kSceneWide = R"(
  [{"name": "Trigger", "components": [{"type": "%s"}]},
   {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Hidden", "active": false, "children": [
       {"name": "Go", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]}]},
     {"name": "A", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Toggle"}]},
     {"name": "B", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Toggle"}]}]}])";

// Four calls are expected: Go, A on, B on and B off. Go was under a hidden parent when the
// handlers were added and still counts; Late came after that frame, and its press would make a
// fifth.
TEST_F(TriggerTest, SceneWideTriggersHookWhatExistsAtTheirFirstFrame) {
  for (const char* kind : {"ShowADOnPlay", "ShowADOnAnyWhere"}) {
    SCOPED_TRACE(kind);
    char scene[1024];
    std::snprintf(scene, sizeof scene, kSceneWide, kind);
    Load(scene);
    engine::SceneObject& late = e().CreateObject("Late");
    late.AddComponent<ui::Button>();
    e().FindByPath("Canvas/Hidden")->SetActive(true);
    Get<ui::Button>("Canvas/Hidden/Go")->Press();
    Get<ui::Toggle>("Canvas/A")->SetIsOn(true);
    Get<ui::Toggle>("Canvas/B")->SetIsOn(true);
    Get<ui::Toggle>("Canvas/B")->SetIsOn(false);
    late.GetComponent<ui::Button>()->Press();  // made after the first frame
    const std::string call = std::string(kind) + "()";
    EXPECT_EQ(TakeCalls(), std::vector<std::string>(4, call));
  }
}

TEST_F(TriggerTest, ShowADOnFinishRequestsOnEveryShow) {
  Load(R"([{"name": "Win", "components": [{"type": "ShowADOnFinish"}]},
           {"name": "Lose", "active": false, "components": [{"type": "ShowADOnFinish"}]}])");
  // Load() has already dropped the requests of the first load, so the scene is loaded again to
  // catch the one Win makes.
  e().LoadSceneNow("Main");
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnFinish()"));  // Win, shown as it loads
  e().FindByPath("Win")->SetActive(false);
  e().FindByPath("Win")->SetActive(true);
  e().FindByPath("Lose")->SetActive(true);
  // One for Win shown again and one for Lose shown for the first time; hiding Win requests
  // nothing.
  EXPECT_THAT(TakeCalls(), ElementsAre("ShowADOnFinish()", "ShowADOnFinish()"));
}

}  // namespace

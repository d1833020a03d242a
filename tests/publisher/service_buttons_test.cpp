// The host-served elements over a fixture scene: the setting request on every enable,
// the answers that hide them or show a mailbox, their set-up captions and logs, the
// presses, the failure lines without a host, and the rewarded-video icon's event.

#include "publisher/ui/service_buttons.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/selectable.h"
#include "publisher/ui/play_video_icon.h"
#include "support/flow_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One element of each kind under a canvas, named otherwise than the set-up step names
// them, with a label under each; then their set-up steps, as when they are added in the
// editor, and the first frame.
constexpr const char* kScene =
    R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "LogOut", "components": [{"type": "LayoutRect", "anchoredPosition": [-300, 0]}, {"type": "Image"}, {"type": "CleanPackageData"}],
     "children": [{"name": "Text", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "x"}]}]},
    {"name": "Mail", "components": [{"type": "LayoutRect"}, {"type": "Button"},
       {"type": "EmailManager", "MailDomainSuffix": "@kefu.test"}],
     "children": [{"name": "Text", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "x"}]}]},
    {"name": "More", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "MoreGameManager"}],
     "children": [{"name": "Text", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "x"}]}]},
    {"name": "Policy", "components": [{"type": "LayoutRect", "anchoredPosition": [300, 0]}, {"type": "Image"}, {"type": "PolicyManager"}],
     "children": [{"name": "Text", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "x"}]}]}]}])";

// One row holds what the shared loops expect of an element, so a test can run the same steps over
// the four kinds.
struct Element {
  const char* path;     // after set-up
  const char* request;  // the setting request, as the recorder writes it
  const char* answer;   // the answer method
  const char* caption;  // the label after set-up
};
// The mail row differs from the rest: its request carries a mailbox number as the fallback value
// instead of 1, and its caption shows that number, followed by the domain suffix from the scene,
// before an answer has come.
const Element kElements[] = {
    {"Canvas/QV_LogOutButton", "SetZhuxiao(QV_LogOutButton, setZhuxiao, 1)", "setZhuxiao",
     "注销账号"},
    {"Canvas/QV_EmailManager", "SetEmail(QV_EmailManager, setEmail, 1234567890)", "setEmail",
     "客服邮箱：1234567890@kefu.test"},
    {"Canvas/QV_MoreGameManager", "SetMoreGame(QV_MoreGameManager, setMoreGame, 1)", "setMoreGame",
     "更多精彩"},
    {"Canvas/QV_PolicyManager", "SetPolicy(QV_PolicyManager, setPolicy, 1)", "setPolicy",
     "隐私政策"},
};

// The last part of a path, which is the object name that host messages are addressed to. Without a
// slash, rfind gives npos, adding one wraps to 0 and the whole string comes back.
std::string Leaf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

class ServiceButtonsTest : public testing_support::FlowFixture {
 protected:
  // Loads the scene into a fresh start, so a test may call it repeatedly without carrying over
  // hidden elements or log lines. On return the call record is empty, because set-up and the first
  // frame send no request.
  void Open() {
    Start(WriteContent({{"Menu", kScene}}));
    e().LoadSceneNow("Menu");
    // The elements were enabled (and asked) under their old names; the editor's set-up
    // step renames them, as content made in the editor would have them.
    TakeCalls();
    // The old paths work only up to here; after set-up the elements are found under the names
    // listed in kElements.
    Get<publisher::CleanPackageData>("Canvas/LogOut")->SetUp();
    Get<publisher::EmailManager>("Canvas/Mail")->SetUp();
    Get<publisher::MoreGameManager>("Canvas/More")->SetUp();
    Get<publisher::PolicyManager>("Canvas/Policy")->SetUp();
    Frames(1);
  }
  // Switching off first matters: the element is already active, and the request is sent on the
  // change to enabled. The path must exist, since the lookup result is used unchecked.
  void Reshow(const char* path) {
    e().FindByPath(path)->SetActive(false);
    e().FindByPath(path)->SetActive(true);
  }
  std::string Caption(const char* path) {
    return Get<ui::TextLabel>(std::string(path) + "/Text")->text;
  }
  // The message is only queued by the post, so the frame is what delivers it; callers can check
  // the effect right after this returns.
  void Answer(const char* object, const char* method, const char* value) {
    e().PostMessage({object, method, value});  // as the host's answers arrive
    Frames(1);
  }
};

TEST_F(ServiceButtonsTest,
       EachShowSendsTheSettingRequestAgainAndNoAnswerLeavesAllVisibleWithCaptions) {
  Open();
  // Showing twice proves that the request is tied to each enable and not just to the first.
  // TakeCalls empties the record, so each check sees one request only.
  for (const Element& x : kElements) {
    Reshow(x.path);
    EXPECT_THAT(TakeCalls(), ElementsAre(x.request)) << x.path;
    Reshow(x.path);
    EXPECT_THAT(TakeCalls(), ElementsAre(x.request)) << x.path;
  }
  Frames(600);  // the host never answers
  for (const Element& x : kElements) {
    EXPECT_TRUE(Shown(x.path)) << x.path;
    EXPECT_EQ(Caption(x.path), x.caption) << x.path;
  }
  // The mail element logs two lines and the others three, as it has no line about resetting a
  // button caption.
  EXPECT_THAT(LogLines("邮箱"), ElementsAre("邮箱检测器已就绪", "邮箱管理器名字已重置"));
  EXPECT_THAT(LogLines("更多精彩"), ElementsAre("更多精彩检测器已就绪", "更多精彩管理器名字已重置",
                                                "更多精彩按钮文案已重置为“更多精彩”"));
  EXPECT_THAT(LogLines("隐私政策"), ElementsAre("隐私政策检测器已就绪", "隐私政策管理器名字已重置",
                                                "隐私政策按钮文案已重置为“隐私政策”"));
}

TEST_F(ServiceButtonsTest, MinusOneHidesAnElementWhichAsksAgainOnlyWhenShownAgain) {
  for (const Element& x : kElements) {
    // Opening again for each row brings back the element hidden in the previous round and leaves a
    // single hide line to match.
    Open();
    const std::string name = Leaf(x.path);
    Answer(name.c_str(), x.answer, "-1");
    EXPECT_FALSE(Shown(x.path)) << x.path;
    EXPECT_THAT(LogLines("隐藏"), ElementsAre("隐藏" + name));
    for (const Element& other : kElements) {
      if (&other == &x) continue;
      EXPECT_TRUE(Shown(other.path)) << other.path;
    }
    // A hidden element must not keep polling the host: nothing is sent until it is activated
    // again.
    Frames(300);
    EXPECT_THAT(TakeCalls(), IsEmpty()) << x.path;
    e().FindByPath(x.path)->SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre(x.request)) << x.path;
  }
}

TEST_F(ServiceButtonsTest, AnotherAnswerShowsTheMailboxOnlyOnTheMailLabel) {
  Open();
  // The temporary string from Leaf lives until Answer returns, which covers both the post and the
  // frame that delivers it. The value abc shows that a non-numeric answer other than -1 hides
  // nothing and is put into the mail caption as it is.
  for (const Element& x : kElements) Answer(Leaf(x.path).c_str(), x.answer, "abc");
  EXPECT_EQ(Caption("Canvas/QV_EmailManager"), "客服邮箱：abc@kefu.test");
  for (const Element& x : kElements) {
    EXPECT_TRUE(Shown(x.path)) << x.path;
    if (std::string(x.answer) != "setEmail") {
      EXPECT_EQ(Caption(x.path), x.caption) << x.path;
    }
  }
}

TEST_F(ServiceButtonsTest, TheMailLabelIsPinnedTopLeftStyledAndNotPressable) {
  Open();
  // Both anchors sit on the top left corner and the offset moves the label 5 right and 5 down. The
  // rect has zero size, so the text stays visible only because both overflow modes let it run
  // outside.
  const ui::LayoutRect& rect = *Get<ui::LayoutRect>("Canvas/QV_EmailManager");
  EXPECT_EQ(rect.anchorMin, engine::Vec2(0, 1));
  EXPECT_EQ(rect.anchorMax, engine::Vec2(0, 1));
  EXPECT_EQ(rect.sizeDelta, engine::Vec2(0, 0));
  EXPECT_EQ(rect.anchoredPosition, engine::Vec2(5, -5));
  const ui::TextLabel& label = *Get<ui::TextLabel>("Canvas/QV_EmailManager/Text");
  EXPECT_EQ(label.color, engine::Vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(label.bold);
  EXPECT_EQ(label.alignment, ui::TextAlignment::UpperLeft);
  EXPECT_EQ(label.horizontalOverflow, ui::HorizontalOverflow::Overflow);
  EXPECT_EQ(label.verticalOverflow, ui::VerticalOverflow::Overflow);
  EXPECT_EQ(label.fontSize, 20);
  const ui::Outline* outline = Get<ui::Outline>("Canvas/QV_EmailManager/Text");
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->effectColor, engine::Vec4(1, 1, 1, 1));
  EXPECT_EQ(outline->effectDistance, engine::Vec2(2, 2));
  EXPECT_FALSE(Get<ui::Button>("Canvas/QV_EmailManager")->enabled());
}

TEST_F(ServiceButtonsTest, PressesAskTheHostForTheirService) {
  Open();
  Run(R"({"click": "Canvas/QV_MoreGameManager"})");
  Frames(2);
  Run(R"({"click": "Canvas/QV_PolicyManager"})");
  Frames(2);
  Run(R"({"click": "Canvas/QV_LogOutButton"})");
  Frames(2);
  EXPECT_THAT(TakeCalls(), ElementsAre("MoreGame()", "Policy()", "CleanPackageData()"));
  // With a host answering, the log-out press leaves no line of its own; the next test expects one
  // when the call fails.
  EXPECT_THAT(LogLines("CleanPackageData"), IsEmpty());
}

TEST_F(ServiceButtonsTest, WithoutAHostEachCallLogsItsLineAndTheElementsStay) {
  // Set before Open, so the requests sent while the scene loads fail as well and add lines ahead
  // of those checked below.
  hostFails = true;
  Open();
  for (const Element& x : kElements) Reshow(x.path);
  Get<publisher::MoreGameManager>("Canvas/QV_MoreGameManager")->MoreGame();
  Get<publisher::PolicyManager>("Canvas/QV_PolicyManager")->Policy();
  Get<publisher::CleanPackageData>("Canvas/QV_LogOutButton")->CleanAndroidPackageData();
  const std::vector<std::string> lines = LogLines("接口：");
  const std::string three = "(String GameObjectName,String Method,String CallbackValue)没有实现";
  // The last six lines are the four requests from Reshow, in table order, and the two direct
  // calls. The log-out call is not among them, as its message lacks the searched prefix and is
  // checked separately.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 6, lines.end()),
              ElementsAre("接口：SetZhuxiao" + three, "接口：SetEmail()没有实现",
                          "接口：SetMoreGame" + three, "接口：SetPolicy" + three,
                          "接口：MoreGame()没有实现", "接口：Policy()没有实现"));
  EXPECT_THAT(
      LogLines("CleanPackageData"),
      ElementsAre(
          "CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"QV_LogOutButton\","
          "\"CleanPackageCallBack\",\"\")"));
  // A failed request is not taken for the answer -1, so the elements stay visible with their
  // set-up captions.
  for (const Element& x : kElements) {
    EXPECT_TRUE(Shown(x.path)) << x.path;
    EXPECT_EQ(Caption(x.path), x.caption) << x.path;
  }
}

// ---- the rewarded-video icon ----

TEST_F(ServiceButtonsTest, TheVideoIconEventReachesTheIconsOfEnabledComponentsOnly) {
  Start(WriteContent({{"Store", R"([
      {"name": "Offer1", "components": [{"type": "PlayVideoIcon"}], "children": [{"name": "Icon"}]},
      {"name": "Offer2", "components": [{"type": "PlayVideoIcon"}], "children": [{"name": "Icon"}]}])"}}));
  e().LoadSceneNow("Store");
  // The pointers are taken before set-up because it gives both objects the same name, after which
  // a path could no longer tell them apart.
  publisher::PlayVideoIcon* offers[] = {Get<publisher::PlayVideoIcon>("Offer1"),
                                        Get<publisher::PlayVideoIcon>("Offer2")};
  for (publisher::PlayVideoIcon* offer : offers) offer->SetUp();
  Frames(1);
  // Reads _chi unchecked. The scene does not fill that field, so this is called only after set-up
  // and the first frame.
  auto iconShown = [](publisher::PlayVideoIcon* offer) { return offer->_chi->activeSelf(); };
  EXPECT_EQ(ObjectsNamed("QV_PlayVideoIconManager"), 2);
  EXPECT_FALSE(iconShown(offers[0]));  // hidden on the first frame
  EXPECT_FALSE(iconShown(offers[1]));

  // A disabled component misses the event, so its icon stays hidden while the other one appears.
  offers[1]->SetEnabled(false);
  publisher::PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_TRUE(iconShown(offers[0]));
  EXPECT_FALSE(iconShown(offers[1]));

  offers[1]->SetEnabled(true);
  // Hiding first gives both icons the same state, so the show that follows proves that the second
  // component listens again after being re-enabled.
  publisher::PlayVideoIcon::ShowVideoIcon(false);
  EXPECT_FALSE(iconShown(offers[0]));
  publisher::PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_TRUE(iconShown(offers[1]));
}

}  // namespace

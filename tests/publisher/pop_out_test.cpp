// The pop-out information panels and the word filter: the test panel made from its
// resource on first use, the shared slide over scaled time, the stop rules of both panels,
// a vertical panel's closed size, and the word list split and queried.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dispatch_fixture.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "publisher/ui/bad_word_test.h"
#include "publisher/ui/native_test_manager.h"
#include "publisher/ui/pop_out_controller.h"

namespace {

using publisher::BadWordTest;
using publisher::NativeTestManager;
using publisher::PopOutController;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class PanelTest : public testing_support::DispatchFixture {
 protected:
  // The scene holds nothing but a root object: the panel under test comes from its resource, not
  // from the scene.
  void SetUp() override {
    StartDispatch(WriteDispatchContent({{"Main", R"([{"name": "Root"}])"}}));
    e().LoadSceneNow("Main");
    Frames(1);
  }
  NativeTestManager& Panel() {
    // Safe to call again and again, as the panel is made only if it is missing. A test that wants
    // to see it missing has to look before it calls Panel() or Width().
    NativeTestManager::initNativeTestManager();
    return *NativeTestManager::instance();
  }
  float Width() { return Panel()._rect->sizeDelta.x; }
};

TEST_F(PanelTest, MadeOnceFromTheResourceShowingItsAuthoredTextThenReplacedWithoutSliding) {
  // Read through instance() itself, because Panel() would create what is being checked for.
  EXPECT_EQ(NativeTestManager::instance(), nullptr);
  NativeTestManager::ShowTestNative();
  ASSERT_NE(NativeTestManager::instance(), nullptr);
  EXPECT_EQ(PanelText(), "authored");
  EXPECT_TRUE(Panel().PanelInOpenAnimal);
  // A slide takes 60 frames at normal speed; 70 leave a margin.
  Frames(70);
  EXPECT_TRUE(Panel()._openPanel);
  EXPECT_FLOAT_EQ(Width(), 100);

  // The panel is open by now, so a new message only changes the text and starts no slide.
  NativeTestManager::ShowTestNative("second");
  EXPECT_EQ(PanelText(), "second");
  EXPECT_FALSE(Panel().PanelInAnimal());
  NativeTestManager::ShowTestNative("");
  EXPECT_EQ(PanelText(), "");  // an empty message is a message
  // Leaving out the argument brings back the authored text, whereas the empty string above cleared
  // it.
  NativeTestManager::ShowTestNative();
  EXPECT_EQ(PanelText(), "authored");

  // The panel outlives scene loads and is never made twice.
  e().LoadSceneNow("Main");
  NativeTestManager::ShowTestNative("again");
  Frames(1);
  EXPECT_EQ(ObjectsNamed("QVTestCanvas"), 1);
  EXPECT_EQ(PanelText(), "again");
}

TEST_F(PanelTest, SlidesOneStepAtTheEndOfEachFrameInScaledTimeAndFreezesAtTimeScaleZero) {
  Panel().OpenPanel();
  EXPECT_FLOAT_EQ(Width(), 10);  // nothing moves before the frame ends
  Frames(30);
  // Half of the 60 frames gives half of the way from 10 to 100: 10 + 45 = 55.
  EXPECT_NEAR(Width(), 10 + 90 * 0.5f, 0.01f);
  e().SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(Width(), 10 + 90 * 0.5f, 0.01f);
  e().SetTimeScale(1);
  // The 30 frames at scale 0 did not count, so half the slide is still to go; one frame is added
  // to be past its end.
  Frames(31);
  EXPECT_FLOAT_EQ(Width(), 100);
  EXPECT_TRUE(Panel()._openPanel);
  EXPECT_FLOAT_EQ(Panel()._rect->sizeDelta.y, 300);  // PanelHeight while the width slides

  Panel().ChangePanelState();
  Frames(15);
  // 15 frames are a quarter of the closing, so three quarters remain: 10 + 67.5 = 77.5.
  EXPECT_NEAR(Width(), 10 + 90 * 0.75f, 0.01f);
  Frames(50);
  EXPECT_FLOAT_EQ(Width(), 10);
  EXPECT_FALSE(Panel()._openPanel);
}

TEST_F(PanelTest, TestPanelStoppedByTheOppositeRequestRestsWhereItWasAndTheToggleWorksAgain) {
  // Closing during the opening: stopped, and not closed (it never was open).
  Panel().OpenPanel();
  Frames(30);
  // The opposite request only stops the running slide. Width 55 is the halfway point, and it stays
  // there for the 30 frames that follow.
  Panel().ClosePanel();
  Frames(30);
  EXPECT_NEAR(Width(), 55, 0.01f);
  EXPECT_FALSE(Panel()._openPanel);
  EXPECT_FALSE(Panel().PanelInAnimal());
  // The toggle goes by _openPanel and not by the width, so a panel resting half open with the flag
  // false opens.
  Panel().ChangePanelState();  // closed, so it opens
  Frames(70);
  EXPECT_FLOAT_EQ(Width(), 100);

  // Opening during the closing: stopped, and not reopened (it still counts as open).
  Panel().ClosePanel();
  Frames(45);
  Panel().OpenPanel("message");
  Frames(30);
  // 45 of 60 closing frames leave a quarter: 10 + 22.5 = 32.5.
  EXPECT_NEAR(Width(), 10 + 90 * 0.25f, 0.01f);
  EXPECT_TRUE(Panel()._openPanel);
  // The text is set even though the request merely stopped the slide.
  EXPECT_EQ(PanelText(), "message");
  Panel().ChangePanelState();  // open, so it closes
  Frames(70);
  EXPECT_FLOAT_EQ(Width(), 10);

  // A message during the opening changes the text and keeps the one slide going.
  Panel().OpenPanel("one");
  Frames(30);
  Panel().OpenPanel("two");
  Frames(1);
  // 31 frames in all give 10 + 46.5 = 56.5. A slide begun again by the second message would stand
  // at 11.5.
  EXPECT_NEAR(Width(), 10 + 90 * 31 / 60.0f, 0.01f);
  EXPECT_EQ(PanelText(), "two");
}

// Filled in by snprintf, so the one %s takes the direction and another percent sign would have to
// be doubled. The tests count on OpenCurve being a straight line from 0 to 1, which moves the
// panel popSize / 60 in each frame.
constexpr const char* kPopOut = R"(
  [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Drawer", "components": [{"type": "LayoutRect", "sizeDelta": [40, 200]}, {"type": "Image"},
        {"type": "PopOutController", "_popOutDirection": "%s", "PanelWidth": 150, "popSize": 100,
         "Btn_text": "Canvas/Caption", "OpenCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]},
     {"name": "Caption", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "authored"}]}]}])";

class PopOutTest : public testing_support::DispatchFixture {
 protected:
  void Load(const char* direction) {
    char scene[2048];
    // snprintf cuts off what does not fit, which would leave broken JSON, so a longer scene needs
    // a larger buffer.
    std::snprintf(scene, sizeof scene, kPopOut, direction);
    StartDispatch(WriteDispatchContent({{"Main", scene}}));
    e().LoadSceneNow("Main");
    Frames(1);
  }
  PopOutController& Drawer() { return *Get<PopOutController>("Canvas/Drawer"); }
  engine::Vec2 Size() { return Drawer()._rect->sizeDelta; }
  std::string Caption() { return Get<ui::TextLabel>("Canvas/Caption")->text; }
};

TEST_F(PopOutTest, VerticalPanelStartsClosedAtItsWidthAndCaptionsFollowTheState) {
  Load("Vertical");
  // The closed size is the authored width of 40, not the height of 200, although this panel slides
  // vertically.
  EXPECT_FLOAT_EQ(Drawer().initSize, 40);
  EXPECT_EQ(Size(), engine::Vec2(150, 40));
  EXPECT_EQ(Caption(), "<");
  Drawer().ChangePanelState();
  Frames(70);
  // Only the height slides, by popSize: 40 + 100 = 140. The width stays at PanelWidth.
  EXPECT_EQ(Size(), engine::Vec2(150, 140));
  EXPECT_EQ(Caption(), ">");
  Drawer().ChangePanelState();
  Frames(70);
  EXPECT_EQ(Size(), engine::Vec2(150, 40));
  EXPECT_EQ(Caption(), "<");
}

TEST_F(PopOutTest, EveryRequestStartsItsSlideFromTheBeginningOfTheCurve) {
  Load("Horizontal");
  // The scene sets no PanelHeight, and the authored height of 200 is replaced by 300.
  EXPECT_EQ(Size(), engine::Vec2(40, 300));
  Drawer().OpenPanel();
  Frames(70);
  Drawer().ClosePanel();
  Frames(45);  // a quarter of the way back out
  EXPECT_NEAR(Size().x, 40 + 100 * 0.25f, 0.01f);
  Drawer().OpenPanel();
  Frames(1);  // the opening's first step, wherever the panel was
  // The size jumps from 65 back to about 41.67, the first step of a new opening. The test panel
  // above would have stopped where it was.
  EXPECT_NEAR(Size().x, 40 + 100 / 60.0f, 0.01f);
  EXPECT_FALSE(Drawer().PanelInCloseAnimal);
  Frames(70);
  EXPECT_FLOAT_EQ(Size().x, 140);
  // Not ignored when the panel is open: it falls back from 140 and slides out again.
  Drawer().OpenPanel();  // also when open
  Frames(1);
  EXPECT_NEAR(Size().x, 40 + 100 / 60.0f, 0.01f);
  EXPECT_EQ(Caption(), ">");  // only the slide's last step changes the caption
}

TEST(BadWordSplit, KeepsEmptyPiecesAndEveryOtherCharacter) {
  // The separators are the enumeration comma, the ASCII comma and the newline. A text that ends in
  // one leaves an empty last piece.
  EXPECT_THAT(BadWordTest::Split("甲、乙,丙\n"), ElementsAre("甲", "乙", "丙", ""));
  // Only the newline splits, so a carriage return stays on the word before it; spaces stay as
  // well.
  EXPECT_THAT(BadWordTest::Split("坏\r\n蛋 ,,"), ElementsAre("坏\r", "蛋 ", "", ""));
  // An empty text gives one empty piece, not an empty list.
  EXPECT_THAT(BadWordTest::Split(""), ElementsAre(""));
  EXPECT_THAT(BadWordTest::Split("，;。"),
              ElementsAre("，;。"));  // full-width comma is no separator
}

class WordFilterTest : public testing_support::DispatchFixture {
 protected:
  // Starts the game again with the given words, so a list loaded for an earlier case does not
  // answer for this one.
  void StartWith(const std::string& words) {
    dir.Write("content/resources/BadWord.txt", words);
    StartDispatch(WriteDispatchContent({{"Main", "[]"}}));
    e().LoadSceneNow("Main");
  }
};

TEST_F(WordFilterTest, QueriesAnswerByTheEntriesAsSplit) {
  struct Case {
    const char* words;
    const char* query;
    // `have` expects an entry somewhere inside the query, `is` expects the query to equal an
    // entry.
    bool have, is;
  };
  const Case cases[] = {
      {"b", "abc", true, false},
      {"b", "b", true, true},
      {"B", "abc", false, false},                // case-sensitive
      {"甲、乙,丙\n", "随便什么", true, false},  // the trailing empty entry is in every string
      {"甲、乙,丙\n", "", true, true},
      {"甲、乙,丙\n", "乙", true, true},
      {"坏\r\n蛋", "坏", false, false},  // the entry is "坏\r"
      {"坏\r\n蛋", "很坏\r", true, false},
      {"坏\r\n蛋", "蛋", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " / " + c.query);
    StartWith(c.words);
    EXPECT_EQ(BadWordTest::HaveBadWord(c.query), c.have);
    EXPECT_EQ(BadWordTest::IsBadWord(c.query), c.is);
    EXPECT_EQ(BadWordTest::IsNotBadWord(c.query), !c.is);
  }
}

TEST_F(WordFilterTest, FirstQueryMakesLoadsAndSplitsAndEveryQueryLogsItsThreeSteps) {
  StartWith("a,b");
  // Marks where the log stands, so that start-up lines stay out of the exact comparison below.
  const size_t before = e().log().captured().size();
  BadWordTest::IsBadWord("a");
  BadWordTest::HaveBadWord("a");
  const std::vector<std::string> all = e().log().captured();
  const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
  // The first query writes six lines, a pair each for making the filter, loading the file and
  // splitting it. The second finds all three done and writes one line for each.
  EXPECT_THAT(lines, ElementsAre("敏感词检测器不存在，创建敏感词检测器", "敏感词检测器已就绪",
                                 "没有加载屏蔽词文件", "屏蔽词文件加载成功", "没有加载屏蔽词列表",
                                 "屏蔽词列表加载成功", "敏感词检测器已创建", "已加载屏蔽词文件",
                                 "已加载屏蔽词列表"));
  EXPECT_THAT(BadWordTest::instance()->BadWordList, ElementsAre("a", "b"));
  e().LoadSceneNow("Main");
  // A query after a scene load must find the same filter object again and not make a second.
  BadWordTest::IsBadWord("a");
  Frames(1);
  EXPECT_EQ(ObjectsNamed("BadWordTestManager"), 1);
}

TEST_F(WordFilterTest, WithoutItsListTheFilterFindsNothingAndTriesAgain) {
  // Does not use StartWith(), so there is no word file at this point.
  StartDispatch(WriteDispatchContent({{"Main", "[]"}}));
  e().LoadSceneNow("Main");
  EXPECT_FALSE(BadWordTest::HaveBadWord("anything"));
  EXPECT_THAT(LogLines("屏蔽词文件"), ElementsAre("屏蔽词文件 BadWord 不存在"));
  // The file appears while the game runs. A failed load is not remembered, so the next query reads
  // it, and "any" is found in "anything".
  dir.Write("content/resources/BadWord.txt", "any");
  EXPECT_TRUE(BadWordTest::HaveBadWord("anything"));
}

TEST(ShippedWordList, HasNoEmptyEntry) {
  // FPS_CONTENT_DIR must be set, since its value goes into the path unchecked.
  const std::filesystem::path file =
      std::filesystem::path(std::getenv("FPS_CONTENT_DIR")) / "resources/BadWord.txt";
  // Opened in binary so that carriage returns reach Split() as they are in the file.
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  // The extra parentheses keep this from being read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> entries = BadWordTest::Split(text);
  // Keeps the loop below from passing on a list that is next to empty.
  EXPECT_GE(entries.size(), 3u);
  for (const std::string& entry : entries)
    EXPECT_FALSE(entry.empty()) << "an empty entry matches every text";
  // The shipped list must use both separators, so the split above is tried with each of them.
  EXPECT_NE(text.find("、"), std::string::npos);
  EXPECT_NE(text.find(','), std::string::npos);
}

}  // namespace

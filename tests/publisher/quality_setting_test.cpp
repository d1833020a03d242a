// The boot screen's quality choice: it shows the screen's default until the player picks,
// a press applies and stores the level, the next start shows it again, and a bad level
// from a content binding is refused.

#include <gtest/gtest.h>

#include "platform/render/render_quality.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "publisher/ui/qv_quality_setting.h"
#include "support/flow_fixture.h"

namespace {

constexpr const char* kQuality = R"([
  {"name": "Quality", "components": [{"type": "Canvas"},
     {"type": "QV_QualitySetting", "_lowButton": "Quality/Low", "_mediumButton": "Quality/Medium",
      "_highButton": "Quality/High", "_qualityLabel": "Quality/Label"}],
   "children": [
     {"name": "Label", "components": [{"type": "LayoutRect"}, {"type": "TextLabel", "text": "none"}]},
     {"name": "Low", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "Medium", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "High", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]}]}])";

class QualitySettingTest : public testing_support::FlowFixture {
 protected:
  void Boot(int width, int height) {
    if (content_.empty()) content_ = WriteContent({{"Boot", kQuality}});
    Start(content_);
    e().SetScreenSize(width, height);
    e().LoadSceneNow("Boot");
    Frames(1);
  }
  std::string Label() { return Get<ui::TextLabel>("Quality/Label")->text; }
  // Which buttons are lit: "L", "M", "H" for those in the chosen colour.
  std::string Lit() {
    const auto* widget = Get<publisher::QV_QualitySetting>("Quality");
    std::string lit;
    for (const char* name : {"Low", "Medium", "High"})
      if (Get<ui::Image>(std::string("Quality/") + name)->color == widget->chosenColor)
        lit += name[0];
    return lit;
  }
  std::filesystem::path content_;
};

TEST_F(QualitySettingTest, ShowsTheDefaultThenAPressAppliesStoresAndHoldsAtTheNextStart) {
  Boot(2340, 1080);
  EXPECT_EQ(Label(), "画质：中");
  EXPECT_EQ(Lit(), "M");
  EXPECT_FALSE(engine::KeyValueStore::Of(e())->HasKey(render::RenderQuality::kStoreKey));

  Get<ui::Button>("Quality/Low")->Press();
  EXPECT_EQ(Label(), "画质：低");
  EXPECT_EQ(Lit(), "L");
  EXPECT_EQ(render::RenderQuality::Current(e()), render::Quality::Low);
  EXPECT_EQ(engine::KeyValueStore::Of(e())->GetInt(render::RenderQuality::kStoreKey, -1), 0);

  Boot(1280, 720);  // a screen whose default is High: the choice wins
  EXPECT_EQ(Label(), "画质：低");
  EXPECT_EQ(Lit(), "L");
  Get<ui::Button>("Quality/High")->Press();
  EXPECT_EQ(render::RenderQuality::Current(e()), render::Quality::High);
  EXPECT_EQ(Lit(), "H");
}

TEST_F(QualitySettingTest, ALevelOutOfRangeIsRefusedAndChangesNothing) {
  Boot(1280, 720);
  Get<publisher::QV_QualitySetting>("Quality")->SetQuality(3);
  EXPECT_EQ(render::RenderQuality::Current(e()), render::Quality::High);
  EXPECT_EQ(Label(), "画质：高");
  EXPECT_FALSE(engine::KeyValueStore::Of(e())->HasKey(render::RenderQuality::kStoreKey));
  EXPECT_TRUE(e().log().Contains("画质设置：无效的等级 3"));
}

}  // namespace

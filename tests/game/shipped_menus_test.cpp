// The shipped boot and start scenes: every reference set, the boot canvas on top of the
// start menu (its information panel blocks the menu until it is closed), and every
// control on the screen and clear of its neighbours at phone and tablet aspect ratios.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "game/start_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "publisher/ui/qv_bgm_manager.h"
#include "publisher/ui/qv_canvas_controller.h"
#include "publisher/ui/service_buttons.h"
#include "support/flow_fixture.h"

namespace {

using publisher::QV_BgmManager;
using publisher::QV_CanvasController;

// Runs on the real content folder instead of a scene written by the test, so a failure here points
// at the content or at the code that reads it.
class ShippedMenusTest : public testing_support::FlowFixture {
 protected:
  void SetUp() override {
    // The folder comes from the environment. When the variable is unset, the fatal assertion
    // leaves SetUp before Start, and gtest then skips the test body.
    const char* content = std::getenv("FPS_CONTENT_DIR");
    ASSERT_NE(content, nullptr);
    Start(content);
  }
  // Sends the click as a script command, so a canvas lying above the control can stop it, which
  // pressing the button directly would not show. The path is pasted into the JSON unescaped and
  // must hold no quotes or backslashes. The two frames let the click take effect before the caller
  // looks.
  void Click(const std::string& path) {
    Run(R"({"click": ")" + path + R"("})");
    Frames(2);
  }
};

TEST_F(ShippedMenusTest, EveryReferenceOfTheBootCanvasAndTheMenuIsSet) {
  e().LoadSceneNow("Boot");
  Frames(1);  // the boot canvas and the music register and survive from their first frame
  e().LoadSceneNow("Start");
  Frames(1);
  const QV_CanvasController* canvas = QV_CanvasController::Instance();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->HomePanel && canvas->LoadingPanel && canvas->PausePanel &&
              canvas->StartButton && canvas->LoadingSlider && canvas->_infoText);
  EXPECT_EQ(canvas->MINI_LOADING_TIME, 2);
  const game::StartMenu* menu = Get<game::StartMenu>("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->gameData, nullptr);
  EXPECT_TRUE(menu->CoinText && menu->BulletText && menu->StartBtn && menu->LevelSelectPanel &&
              menu->EnemySelectPanel && menu->LevelDifficultyPanel && menu->LoadingPanel &&
              menu->StorePanel && menu->TextInfo && menu->LoadingSlider && menu->_levelgame);
  // The slider only displays progress, so a player must not be able to drag it.
  EXPECT_FALSE(menu->LoadingSlider->interactable);
}

TEST_F(ShippedMenusTest, TheBootScreenLeadsToTheMenuWhichItsInformationPanelBlocksUntilClosed) {
  e().LoadSceneNow("Boot");
  Frames(1);
  const ui::Canvas* canvas = Get<ui::Canvas>("QV_Canvas");
  const ui::CanvasScaler* scaler = Get<ui::CanvasScaler>("QV_Canvas");
  ASSERT_TRUE(canvas && scaler);
  // The top of the signed 16-bit range, so no canvas with a 16-bit order can sort above this one.
  // The blocked StoreButton click further down depends on it.
  EXPECT_EQ(canvas->sortingOrder, 32767);
  EXPECT_EQ(scaler->uiScaleMode, ui::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, engine::Vec2(1280, 720));
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
  // The canvas has to outlive the scene change: its PausePanel is looked up below while Start is
  // the active scene.
  EXPECT_TRUE(canvas->object().scene()->isPersistent());
  EXPECT_TRUE(Shown("QV_Canvas/HomePanel"));
  EXPECT_FALSE(Shown("QV_Canvas/LoadingPanel"));
  EXPECT_FALSE(Shown("QV_Canvas/PausePanel"));

  ASSERT_NE(QV_BgmManager::Instance(), nullptr);
  const audio::AudioSource* music = QV_BgmManager::Instance()->_aud.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop && music->ignoreListenerPause);
  EXPECT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip, QV_BgmManager::Instance()->_backGroundMusic);
  EXPECT_NE(e().FindByPath("QV_ADManager"), nullptr);

  Click("QV_Canvas/HomePanel/StartButton");
  EXPECT_TRUE(Shown("QV_Canvas/LoadingPanel"));
  // Stops at the first frame that shows the panel. The cap of 300 frames turns a load that never
  // finishes into failed expectations instead of a hang.
  for (int i = 0; i < 300 && !Shown("QV_Canvas/PausePanel"); ++i) Frames(1);
  EXPECT_EQ(e().activeScene()->name(), "Start");
  EXPECT_EQ(Get<ui::TextLabel>("QV_Canvas/PausePanel/Dialog/Info")->text, "进入游戏");
  EXPECT_EQ(e().timeScale(), 1);

  Click("MenuCanvas/TopBar/StoreButton");  // under the topmost canvas's information panel
  EXPECT_FALSE(Shown("MenuCanvas/StorePanel"));
  Click("QV_Canvas/PausePanel/Dialog/ContinueButton");
  EXPECT_FALSE(Shown("QV_Canvas/PausePanel"));
  // With the panel closed a click does reach the menu, so the StoreButton click above was stopped
  // by the panel and not by a menu that ignores clicks.
  Click("MenuCanvas/StartBtn");
  EXPECT_TRUE(Shown("MenuCanvas/LevelSelectPanel"));
  EXPECT_FALSE(Shown("MenuCanvas/StartBtn"));
}

// The topmost ancestor below the canvas: controls of one panel must not overlap.
const engine::SceneObject* PanelOf(const engine::SceneObject& o) {
  // Climbs until the parent is a root: MenuCanvas/TopBar/StoreButton gives TopBar. A control
  // directly under the canvas, such as MenuCanvas/StartBtn, is its own panel and so is not
  // compared with its siblings.
  const engine::SceneObject* p = &o;
  while (p->parent() && p->parent()->parent()) p = p->parent();
  return p;
}

TEST_F(ShippedMenusTest, EveryControlFitsTheScreenAndItsNeighboursAtPhoneAndTabletShapes) {
  e().LoadSceneNow("Boot");
  Frames(1);  // the boot canvas and the music register and survive from their first frame
  e().LoadSceneNow("Start");
  Frames(1);
  // The shapes run from 4:3 (1024x768) to 20:9 (2400x1080). 4:3 and 16:9 each appear at two sizes,
  // to catch a layout that fits by ratio but not by scale.
  const struct {
    int w, h;
  } screens[] = {{1280, 720}, {2400, 1080}, {2340, 1080}, {1920, 1080}, {1024, 768}, {2048, 1536}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // No frame runs between this and screenRect(), so the rectangles must follow the new size at
    // once.
    e().SetScreenSize(s.w, s.h);
    std::map<const engine::SceneObject*, std::vector<std::pair<std::string, ui::Rect>>> byPanel;
    int controls = 0;
    for (engine::SceneObject* o : e().AllObjects()) {
      // Controls, and the host-served buttons, which take pointers without being one.
      if (!o->GetComponent<ui::Selectable>() && !o->GetComponent<publisher::HostServedElement>())
        continue;
      ++controls;
      const ui::Rect r = o->GetComponent<ui::LayoutRect>()->screenRect();
      EXPECT_GE(r.min.x, 0) << o->Path();
      EXPECT_GE(r.min.y, 0) << o->Path();
      EXPECT_LE(r.max.x, static_cast<float>(s.w)) << o->Path();
      EXPECT_LE(r.max.y, static_cast<float>(s.h)) << o->Path();
      byPanel[PanelOf(*o)].emplace_back(o->Path(), r);
    }
    // Without a lower bound the test would pass when the scan finds no controls at all.
    EXPECT_GE(controls, 25);
    for (const auto& [panel, rects] : byPanel)
      for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
          const ui::Rect& a = rects[i].second;
          const ui::Rect& b = rects[j].second;
          // Strict comparisons let neighbours share an edge: spans 0 to 100 and 100 to 200 do not
          // overlap, because 100 < 100 is false.
          const bool overlap =
              a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
          EXPECT_FALSE(overlap) << rects[i].first << " and " << rects[j].first;
        }
  }
}

}  // namespace

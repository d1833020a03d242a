/*
 * Checks the button registry in memory and as loaded from content, plus a helper that zeroes a
 * transform. A table of nine names serves both registry tests, its index standing for the ADType
 * value. The loading check builds a bare engine, registers the types, installs the library over a
 * folder and passes the loaded list to a callback while that engine is still alive.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "publisher/ads/ad_list.h"
#include "publisher/ads/ads_module.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {
namespace {

const char* const kListNames[] = {"OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮",
                                  "测试原生的按钮", "测试插屏的按钮", "游戏操作的按钮",
                                  "激励广告的按钮", "不接广告的按钮", "更新列表的按钮"};

TEST(ADList, ANewAssetHoldsNineEmptyListsInValueOrder) {
  const ADList list;
  EXPECT_FALSE(list.关闭Log);
  EXPECT_TRUE(list.打印按钮名字);
  EXPECT_FALSE(list.接口Log);
  ASSERT_EQ(list.按钮列表.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(list.按钮列表[i].name, kListNames[i]);
    EXPECT_EQ(static_cast<int>(list.按钮列表[i].adType()), i);
    EXPECT_TRUE(list.按钮列表[i].按钮列表.empty());
  }
}

TEST(BtnList, AddKeepsDuplicatesAndRemoveTakesTheFirst) {
  BtnList list(ADType::激励广告的按钮);
  list.Add("Revive");
  list.Add("Coins");
  list.Add("Revive");
  // Only the first match goes: Revive, Coins, Revive becomes Coins, Revive, so the name is still
  // contained.
  list.Remove("Revive");
  EXPECT_EQ(list.按钮列表, (std::vector<std::string>{"Coins", "Revive"}));
  EXPECT_TRUE(list.Contains("Revive"));
  EXPECT_FALSE(list.Contains("revive")) << "names match exactly";
  list.Remove("Missing");
  EXPECT_EQ(list.按钮列表.size(), 2u);
}

// Loads "btnManager" from a content folder, as the managers do.
void ExpectLoadedRegistry(const std::filesystem::path& content,
                          const std::function<void(ADList&)>& check) {
  engine::Engine e;
  engine::RegisterCoreTypes(e.types());
  RegisterAdsTypes(e.types());
  engine::ContentLibrary& library = engine::ContentLibrary::Install(e, content);
  ADList* list = library.GetAsset<ADList>(ADList::kResourceName);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->按钮列表.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(list->按钮列表[i].name, kListNames[i]);
    // The kind is not stored: a loaded list reports 0, its position decides.
    EXPECT_EQ(list->按钮列表[i].adType(), ADType::OV都弹广告按钮);
    // Comparing addresses proves that the lookup goes by position and returns the stored element,
    // not a copy: entry 6 reports kind 0, yet value 6 finds it.
    EXPECT_EQ(list->ListOf(static_cast<ADType>(i)), &list->按钮列表[i]);
  }
  check(*list);
}

TEST(ADList, TheShippedAndTheFixtureRegistriesLoad) {
  const char* shipped = std::getenv("FPS_CONTENT_DIR");
  // An unset variable gives null, which must not reach the path constructor.
  ASSERT_NE(shipped, nullptr);
  ExpectLoadedRegistry(shipped, [](ADList& list) { EXPECT_TRUE(list.打印按钮名字); });
  ExpectLoadedRegistry(std::filesystem::path(FPS_ADS_FIXTURES) / "content", [](ADList& list) {
    EXPECT_TRUE(list.关闭Log);
    EXPECT_FALSE(list.打印按钮名字);
    EXPECT_TRUE(list.ListOf(ADType::测试插屏的按钮)->Contains("插屏测试"));
    EXPECT_EQ(list.ListOf(static_cast<ADType>(9)), nullptr);
  });
}

TEST(QV_KuoZhan, ZeroResetsTheWorldPoseAndTheLocalScale) {
  engine::Engine e;
  engine::SceneObject& parent = e.CreateObject("Parent");
  // With the parent away from the origin, zeroing only the local position would leave the child at
  // 4, 5, 6.
  parent.transform().SetPosition({4, 5, 6});
  parent.transform().SetEulerAngles({10, 20, 30});
  parent.transform().SetLocalScale({2, 3, 4});
  engine::SceneObject& child = e.CreateObject("Child");
  child.transform().SetParent(&parent.transform());
  child.transform().SetLocalPosition({1, 1, 1});
  child.transform().SetLocalScale({5, 5, 5});

  engine::Transform& result = QV_KuoZhan::Zero(child.transform());
  EXPECT_EQ(&result, &child.transform());
  const engine::Vec3 p = child.transform().position();
  const engine::Vec3 r = child.transform().eulerAngles();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p[i], 0, 1e-4);
    // Angles just under a full turn count as near zero: 359.9999 becomes 539.9999, then 179.9999
    // after the modulo, then -0.0001.
    EXPECT_NEAR(std::fmod(r[i] + 180.0f, 360.0f) - 180.0f, 0, 1e-3);
  }
  EXPECT_EQ(child.transform().localScale(), engine::Vec3(1));
}

}  // namespace
}  // namespace publisher

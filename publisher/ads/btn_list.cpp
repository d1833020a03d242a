/*
 * Implements a named list of control names and the mapping from ADType to its display name. One
 * name table serves both the list constructor and the registered enum members, so the two cannot
 * drift apart.
 */
#include "publisher/ads/btn_list.h"

#include <algorithm>

#include "platform/core/codec.h"

namespace publisher {

std::string_view ADTypeName(ADType type) {
  // Indexed by enum value, so the order here must follow ADType: value 3 gives 测试原生的按钮.
  static constexpr std::string_view kNames[kADTypeCount] = {
      "OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮", "测试原生的按钮", "测试插屏的按钮",
      "游戏操作的按钮", "激励广告的按钮", "不接广告的按钮", "更新列表的按钮",
  };
  const int i = static_cast<int>(type);
  return i >= 0 && i < kADTypeCount ? kNames[i] : std::string_view();
}

BtnList::BtnList(ADType ListName) : name(ADTypeName(ListName)), m_adType(ListName) {}

bool BtnList::Contains(const std::string& btn_name) const {
  return std::find(按钮列表.begin(), 按钮列表.end(), btn_name) != 按钮列表.end();
}

void BtnList::Add(const std::string& btn_name) {
  按钮列表.push_back(btn_name);
}

void BtnList::Remove(const std::string& btn_name) {
  // A name added twice still passes Contains after one Remove.
  auto it = std::find(按钮列表.begin(), 按钮列表.end(), btn_name);
  if (it != 按钮列表.end()) 按钮列表.erase(it);
}

void BtnList::Register(engine::TypeRegistry& r) {
  std::vector<std::pair<std::string, int>> members;
  for (int i = 0; i < kADTypeCount; ++i)
    members.emplace_back(std::string(ADTypeName(static_cast<ADType>(i))), i);
  r.Enum<ADType>("ADType", std::move(members));
  r.Record<BtnList>("BtnList").Field("name", &BtnList::name).Field("按钮列表", &BtnList::按钮列表);
}

}  // namespace publisher

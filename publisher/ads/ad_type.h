#pragma once
// The kinds of advertising button in the registry asset "btnManager". Each member name is
// also the display name of its list, and the value is the list's position in the asset.

#include <cstdint>
#include <string_view>

namespace publisher {

enum class ADType : int32_t {
  OV都弹广告按钮 = 0,
  OPPO广告的按钮 = 1,
  VIVO广告的按钮 = 2,
  测试原生的按钮 = 3,
  测试插屏的按钮 = 4,
  游戏操作的按钮 = 5,
  激励广告的按钮 = 6,
  不接广告的按钮 = 7,
  更新列表的按钮 = 8,
};

inline constexpr int kADTypeCount = 9;

// The member name; "" for a value outside the enumeration.
std::string_view ADTypeName(ADType type);

}  // namespace publisher

/*
 * Builds the registry with one empty list per ADType, finds a list by kind and exposes the fields
 * for loading.
 */
#include "publisher/ads/ad_list.h"

#include "platform/core/codec.h"

namespace publisher {

ADList::ADList() {
  按钮列表.reserve(kADTypeCount);
  for (int i = 0; i < kADTypeCount; ++i) 按钮列表.emplace_back(static_cast<ADType>(i));
}

BtnList* ADList::ListOf(ADType type) {
  const auto i = static_cast<size_t>(type);
  // With nine lists, value 8 finds the last one; 9 or a negative value gives null.
  return static_cast<int>(type) >= 0 && i < 按钮列表.size() ? &按钮列表[i] : nullptr;
}

void ADList::Register(engine::TypeRegistry& r) {
  r.Asset<ADList>("ADList")
      .Field("关闭Log", &ADList::关闭Log)
      .Field("打印按钮名字", &ADList::打印按钮名字)
      .Field("接口Log", &ADList::接口Log)
      .Field("按钮列表", &ADList::按钮列表);
}

}  // namespace publisher

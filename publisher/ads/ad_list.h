#pragma once
// The advertising registry: a data asset holding one BtnList per ADType, loaded once for the
// run under the name "btnManager" (content/resources/btnManager.json) and edited in memory
// only; nothing writes it back.

#include <vector>

#include "platform/core/asset.h"
#include "publisher/ads/btn_list.h"

namespace publisher {

class ADList final : public engine::Asset {
 public:
  static constexpr const char* kResourceName = "btnManager";

  ADList();

  // Log switches, read by nothing in this system.
  bool 关闭Log = false;
  bool 打印按钮名字 = true;
  bool 接口Log = false;
  // The list at position i is the list of ADType value i.
  std::vector<BtnList> 按钮列表;

  // The list of `type`; null when the asset holds fewer lists than the enumeration.
  BtnList* ListOf(ADType type);

  static void Register(engine::TypeRegistry& r);
};

}  // namespace publisher

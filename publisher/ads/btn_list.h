#pragma once
// One list of the advertising registry: the names of the controls of one ADType.

#include <string>
#include <vector>

#include "platform/core/type_registry.h"
#include "publisher/ads/ad_type.h"

namespace publisher {

class BtnList {
 public:
  // What loading starts from: kind 0 and no name, both as a list read from the asset.
  BtnList() = default;
  // A list of kind `ListName`, named after it, with no names.
  explicit BtnList(ADType ListName);

  // Display name, the ADType member name; stored in the asset.
  std::string name;
  // The control names of this kind; stored in the asset.
  std::vector<std::string> 按钮列表;

  // The kind given at construction; not stored, so a list loaded from the asset reports 0.
  // A list's position in ADList decides its kind.
  ADType adType() const { return m_adType; }

  bool Contains(const std::string& btn_name) const;  // exact, case-sensitive
  void Add(const std::string& btn_name);             // appends, duplicates too
  void Remove(const std::string& btn_name);          // the first occurrence, if any

  static void Register(engine::TypeRegistry& r);

 private:
  ADType m_adType = ADType::OV都弹广告按钮;
};

}  // namespace publisher

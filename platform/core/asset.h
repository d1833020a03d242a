#pragma once
// A data asset: a record of fields stored with the content. One loaded instance per asset
// name for the whole run, shared by every reference.

#include <string>

#include "platform/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  const std::string& assetName() const { return assetName_; }
  void SetAssetName(std::string name) { assetName_ = std::move(name); }

 private:
  std::string assetName_;
};

}  // namespace engine

#pragma once
// Small helpers of the publisher framework's set-up steps.

#include "platform/core/transform.h"

namespace publisher {

class QV_KuoZhan {
 public:
  // World position (0, 0, 0), world rotation angles (0, 0, 0), local scale (1, 1, 1);
  // returns the same transform.
  static engine::Transform& Zero(engine::Transform& t_transform);
};

}  // namespace publisher

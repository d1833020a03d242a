#pragma once
// The seam between the character's look and the kit's recoil pattern driver: the driver
// implements it, and the character controller adds its delta to the look angles every
// frame (x to yaw, y to pitch, in degrees; zero once no recoil is pending).

#include "platform/core/math.h"

namespace engine {

class LookRecoilSource {
 public:
  virtual ~LookRecoilSource() = default;
  virtual Vec2 GetRecoilDelta() = 0;
};

}  // namespace engine

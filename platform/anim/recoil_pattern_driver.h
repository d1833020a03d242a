#pragma once
// The kit's camera recoil pattern: every shot of a string of fire adds the pattern's kick
// for that shot's place in the string, and the look takes the pending kick in over a few
// frames. The character controller adds GetRecoilDelta() to its look angles once a frame.

#include "platform/anim/curve.h"
#include "platform/anim/look_recoil.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

// Kick per shot by its index in the string (0 is the first shot): degrees up and degrees
// right. Past the last key the curves hold their last value.
class RecoilPatternAsset final : public Asset {
 public:
  FloatCurve vertical;
  FloatCurve horizontal;
  float smoothness = 20;  // rate (1/s) at which the pending kick reaches the look

  static void Register(TypeRegistry& registry);
};

class RecoilPatternDriver final : public Component, public LookRecoilSource {
 public:
  // A new pattern; the string of fire starts again and nothing is pending.
  void Init(RecoilPatternAsset* pattern);
  // One shot: adds its kick to the pending recoil.
  void OnFireStart();
  // The string of fire is over: the next shot is the pattern's first again.
  void OnFireEnd();

  // This frame's share of the pending recoil, in degrees: x is added to yaw, y to pitch
  // (negative: the view climbs). The same value for every call within a frame; zero once
  // nothing is pending.
  Vec2 GetRecoilDelta() override;

  RecoilPatternAsset* pattern() const { return pattern_; }
  int shotIndex() const { return shot_; }
  Vec2 pending() const { return pending_; }

  static void Register(TypeRegistry& registry);

 private:
  RecoilPatternAsset* pattern_ = nullptr;
  int shot_ = 0;
  Vec2 pending_{0};
  Vec2 delta_{0};
  uint64_t deltaFrame_ = ~uint64_t{0};
};

}  // namespace engine

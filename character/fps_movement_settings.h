#pragma once
// The tuning of the player's movement: one gait (target speed and smoothing) per kind of
// motion, the acceleration and slide curves, jump, gravity, air control, the crouched
// capsule and the layers the stand-up check looks at. One shared data asset
// (content/assets/FPSMovementSettings.json); docs/CONTENT.md describes the format.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "platform/anim/curve.h"
#include "platform/core/asset.h"
#include "platform/physics/layers.h"

namespace engine {
class TypeRegistry;
class LoadContext;
class DumpContext;
template <class T>
struct Codec;
}  // namespace engine

namespace character {

struct GaitSettings {
  float velocity = 0;           // target speed, units per second
  float velocitySmoothing = 0;  // rate of the exponential approach, per second
};

enum class FPSMovementState : int32_t {
  Idle = 0,
  Walking = 1,
  Sprinting = 2,
  InAir = 3,
  Sliding = 4
};

enum class FPSPoseState : int32_t { Standing = 0, Crouching = 1, Prone = 2 };

// A set of physics layers in content: a list of layer numbers ([0, 8]) or the bit mask as
// an integer. Layer numbers are checked when the content loads.
struct LayerSelection {
  physics::LayerMask bits = 0;
};

class FPSMovementSettings final : public engine::Asset {
 public:
  LayerSelection groundMask;  // layers that refuse a stand-up
  GaitSettings idle;          // while idle, and after leaving prone
  GaitSettings prone;
  GaitSettings crouching;
  GaitSettings walking;
  GaitSettings sprinting;
  // Blend from the previous gait's speed to the new one, by seconds since the blend began.
  engine::FloatCurve accelerationCurve = engine::FloatCurve::Linear(0, 1, 1, 1);
  float crouchRatio = 0.5f;           // crouched and prone capsule height / standing height
  float proneTransitionDuration = 0;  // seconds of movement lock-out after prone on / off
  float jumpHeight = 9;               // vertical take-off speed, units per second
  float airFriction = 0;              // factor on the horizontal target speed in the air
  float airVelocity = 0;              // smoothing rate of the horizontal velocity in the air
  float maxFallVelocity = 0;          // limit of the downward speed, units per second
  float gravity = 9.81f;              // units per second squared
  engine::FloatCurve slideCurve = engine::FloatCurve::Constant(0, 0, 1);  // by slide progress
  float slideSpeed = 1;
  float slideDirectionSmoothing = 0;  // smoothing of the animation values while sliding

  static void Register(engine::TypeRegistry& registry);
};

}  // namespace character

namespace engine {
template <>
struct Codec<character::LayerSelection> {
  static void Load(const nlohmann::json& j, character::LayerSelection& v, LoadContext& ctx);
  static nlohmann::json Dump(const character::LayerSelection& v, DumpContext& ctx);
};
}  // namespace engine

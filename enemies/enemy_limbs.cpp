#include "enemies/enemy_limbs.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/helpers.h"
#include "platform/core/codec.h"
#include "platform/core/content_limits.h"

namespace enemies {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// The ground speed follows the body's motion at this rate (per second): quick enough to
// stop a stride within a few frames, slow enough that a crowd's nudges do not twitch it.
constexpr float kSpeedFollowRate = 12;
// A jump of more than half a cycle in one frame is a move, not a step (a pool placing the
// body, a script teleporting it): the walk does not spin through it.
constexpr float kLongestStepCycles = 0.5f;

}  // namespace

void EnemyLimbs::Register(engine::TypeRegistry& registry) {
  using engine::limits::kSize;
  constexpr engine::FieldRange kDegrees{-360, 360};
  registry.Component<EnemyLimbs>("EnemyLimbs")
      .Field("animator", &EnemyLimbs::animator)
      .Field("figure", &EnemyLimbs::figure)
      .Field("torso", &EnemyLimbs::torso)
      .Field("head", &EnemyLimbs::head)
      .Field("armLeft", &EnemyLimbs::armLeft)
      .Field("armRight", &EnemyLimbs::armRight)
      .Field("legLeft", &EnemyLimbs::legLeft)
      .Field("legRight", &EnemyLimbs::legRight)
      .Field("torsoJoint", &EnemyLimbs::torsoJoint, engine::limits::kCoordinate)
      .Field("headJoint", &EnemyLimbs::headJoint, engine::limits::kCoordinate)
      .Field("armJoint", &EnemyLimbs::armJoint, engine::limits::kCoordinate)
      .Field("legJoint", &EnemyLimbs::legJoint, engine::limits::kCoordinate)
      .Field("strideLength", &EnemyLimbs::strideLength, engine::FieldRange{0.05, 100})
      .Field("fullSwingSpeed", &EnemyLimbs::fullSwingSpeed, engine::FieldRange{0.05, 1000})
      .Field("legSwing", &EnemyLimbs::legSwing, kDegrees)
      .Field("armSwing", &EnemyLimbs::armSwing, kDegrees)
      .Field("sway", &EnemyLimbs::sway, kDegrees)
      .Field("strikeArm", &EnemyLimbs::strikeArm, kDegrees)
      .Field("strikeLean", &EnemyLimbs::strikeLean, kDegrees)
      .Field("flinchLean", &EnemyLimbs::flinchLean, kDegrees)
      .Field("fallAngle", &EnemyLimbs::fallAngle, kDegrees)
      .Field("sinkDepth", &EnemyLimbs::sinkDepth, kSize);
}

engine::Ref<engine::SceneObject>& EnemyLimbs::PartRef(int part) {
  switch (part) {
    case kFigure:
      return figure;
    case kTorso:
      return torso;
    case kHead:
      return head;
    case kArmLeft:
      return armLeft;
    case kArmRight:
      return armRight;
    case kLegLeft:
      return legLeft;
    default:
      return legRight;
  }
}

// The template's pose of each pivot is its rest; every frame starts from it again, so the
// motions add up afresh and never drift.
void EnemyLimbs::OnCreated() {
  const engine::Vec3 offsets[kParts] = {engine::Vec3(0), torsoJoint, headJoint, armJoint,
                                        armJoint,        legJoint,   legJoint};
  for (int part = 0; part < kParts; ++part)
    if (engine::SceneObject* o = PartRef(part).Get()) {
      Joint& joint = joints_[part];
      joint.restPosition = o->transform().localPosition();
      joint.restRotation = o->transform().localRotation();
      joint.offset = offsets[part];
      joint.at = joint.restPosition + joint.restRotation * joint.offset;
    }
}

// A new life from the pool stands at rest wherever it was placed, mid-stride of nothing.
void EnemyLimbs::OnEnabled() {
  phase_ = 0;
  speed_ = 0;
  lastAt_ = transform().localPosition();
  PoseAtRest();
}

void EnemyLimbs::PoseAtRest() {
  for (int part = 0; part < kParts; ++part) Pose(part, 0, 0, 0, true);
}

// Pitch turns about the pivot's sideways axis: positive tips what points up forwards
// (+z) and swings what hangs down backwards. Roll turns about the forward axis.
void EnemyLimbs::Pose(int part, float pitch, float roll, float drop, bool force) {
  Joint& joint = joints_[part];
  if (!force && pitch == joint.pitch && roll == joint.roll && drop == joint.drop) return;
  engine::SceneObject* o = PartRef(part).Get();
  if (!o) return;
  joint.pitch = pitch;
  joint.roll = roll;
  joint.drop = drop;
  const float halfPitch = glm::radians(pitch) * 0.5f;
  engine::Quat turn(std::cos(halfPitch), std::sin(halfPitch), 0, 0);
  if (roll != 0) {
    const float halfRoll = glm::radians(roll) * 0.5f;
    turn = turn * engine::Quat(std::cos(halfRoll), 0, 0, std::sin(halfRoll));
  }
  // Turned about the joint: the centre swings round it, the joint stays where it was.
  const engine::Quat posed = joint.restRotation * turn;
  engine::Transform& t = o->transform();
  t.SetLocalRotation(posed);
  t.SetLocalPosition(joint.at - posed * joint.offset - engine::Vec3(0, drop, 0));
}

void EnemyLimbs::FindDrives(const engine::Animator& anim) {
  drivesOf_ = anim.controller();
  const int ids[kDrives] = {kStride, kStrike, kFlinch, kFall, kSink};
  for (int d = 0; d < kDrives; ++d) drives_[d] = anim.FloatIndex(ids[d]);
}

void EnemyLimbs::OnAfterFrame() {
  const float dt = time().deltaTime;
  // Over the ground, as the pool's parent holds it still: the local position moves as the
  // world one does, and costs no walk up the hierarchy.
  const engine::Vec3 at = transform().localPosition();
  if (dt > 0) {
    const float moved = std::hypot(at.x - lastAt_.x, at.z - lastAt_.z);
    const float cycles = moved / strideLength;
    if (cycles <= kLongestStepCycles) {
      phase_ += cycles;
      phase_ -= std::floor(phase_);
      const float blend = std::clamp(engine::ExpBlendFactor(kSpeedFollowRate, dt), 0.0f, 1.0f);
      speed_ += (moved / dt - speed_) * blend;
    }
  }
  lastAt_ = at;

  float drive[kDrives] = {};
  if (const engine::Animator* anim = animator.Get()) {
    if (anim->controller() != drivesOf_) FindDrives(*anim);
    for (int d = 0; d < kDrives; ++d) drive[d] = anim->GetFloatAt(drives_[d]);
  }
  const float stride = drive[kStrideAt], strike = drive[kStrikeAt], flinch = drive[kFlinchAt];
  const float fall = drive[kFallAt], sink = drive[kSinkAt];

  const float swing = stride * std::min(speed_ / fullSwingSpeed, 1.0f);
  const float step = std::sin(kTwoPi * phase_) * swing;
  // A forward swing of a hanging limb is a negative pitch; arms swing against the legs.
  Pose(kLegLeft, -legSwing * step);
  Pose(kLegRight, legSwing * step);
  const float arms = -strikeArm * strike;
  Pose(kArmLeft, arms + armSwing * step);
  Pose(kArmRight, arms - armSwing * step);
  Pose(kTorso, -strikeLean * strike - flinchLean * flinch, sway * step);
  Pose(kHead, -flinchLean * flinch);
  Pose(kFigure, -fallAngle * fall, 0, sinkDepth * sink);
}

}  // namespace enemies

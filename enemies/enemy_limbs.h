#pragma once
// Moves an enemy's limbs, in one pass per enemy after the frame's animation has advanced.
//
// The enemy's one animator says what the body does, through float parameters its states
// drive with curves: how much of the walk shows ("Stride"), the blow ("Strike": 1 arms up,
// negative the slam past rest), the recoil from a hit ("Flinch"), the fall ("Fall": 0
// standing, 1 lying) and the sinking into the ground after it ("Sink"). This component
// turns them into rotations of a few pivots set in the template, on top of the pose each
// pivot had there. The walk's pace comes from how fast the enemy really moves over the
// ground, so the feet keep step with the agent at any speed; an enemy that stands still
// stands with its legs together.
//
// One animator and one pass per enemy, however many limbs: a crowd of a thousand costs a
// thousand small loops, not seven thousand animators. The shapes themselves are the parts
// (a joint offset says where each turns), so a body adds no objects of its own to what
// it draws. Nothing here allocates after start.

#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"

namespace engine {
class Animator;
}

namespace enemies {

class EnemyLimbs final : public engine::Component {
 public:
  static constexpr int kStride = engine::AnimatorId("Stride");
  static constexpr int kStrike = engine::AnimatorId("Strike");
  static constexpr int kFlinch = engine::AnimatorId("Flinch");
  static constexpr int kFall = engine::AnimatorId("Fall");
  static constexpr int kSink = engine::AnimatorId("Sink");

  engine::Ref<engine::Animator> animator;
  // The parts it turns; any may be left empty. The figure turns about its own origin (at
  // the feet); every other part is a shape that turns about its joint, given below as
  // the way from the part's own centre to the joint, in the part's own axes. A part's
  // children (a head on the torso, eyes in the head) go with it.
  engine::Ref<engine::SceneObject> figure;  // the whole body: falls and sinks
  engine::Ref<engine::SceneObject> torso;   // leans, about the hips
  engine::Ref<engine::SceneObject> head;    // about the neck
  engine::Ref<engine::SceneObject> armLeft;
  engine::Ref<engine::SceneObject> armRight;  // about the shoulders
  engine::Ref<engine::SceneObject> legLeft;
  engine::Ref<engine::SceneObject> legRight;  // about the hips
  engine::Vec3 torsoJoint{0};
  engine::Vec3 headJoint{0};
  engine::Vec3 armJoint{0};  // both arms
  engine::Vec3 legJoint{0};  // both legs

  float strideLength = 1.2f;  // ground covered by one walk cycle (two steps), units
  float fullSwingSpeed = 2;   // at this speed and above the limbs swing fully
  float legSwing = 30;        // degrees each way at full swing
  float armSwing = 20;        // degrees each way, against the legs
  float sway = 4;             // torso roll with each step, degrees
  float strikeArm = 70;       // arms raised by this at "Strike" 1, degrees
  float strikeLean = 10;      // torso back at "Strike" 1, forward in the slam, degrees
  float flinchLean = 20;      // torso and head thrown back at "Flinch" 1, degrees
  float fallAngle = 90;       // backwards, about the feet, at "Fall" 1, degrees
  float sinkDepth = 0.8f;     // into the ground at "Sink" 1, units

  // Walk cycles completed, fractional part only (0 <= phase < 1).
  float walkPhase() const { return phase_; }
  // Ground speed the walk follows, units per second (smoothed over a few frames).
  float groundSpeed() const { return speed_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnAfterFrame() override;

 private:
  enum Part { kFigure, kTorso, kHead, kArmLeft, kArmRight, kLegLeft, kLegRight, kParts };
  struct Joint {
    engine::Vec3 restPosition{0};
    engine::Quat restRotation{1, 0, 0, 0};
    engine::Vec3 offset{0};  // centre to joint, in the part's axes
    engine::Vec3 at{0};      // the joint, in the parent's axes
    // What the pivot was last given: a part whose motion has not changed (a head with no
    // flinch, a figure still standing) is not touched again.
    float pitch = 0, roll = 0, drop = 0;
  };

  engine::Ref<engine::SceneObject>& PartRef(int part);
  // Turns a part by `pitch` and `roll` degrees from rest and lowers it by `drop` units;
  // `force` poses it even when nothing changed (a new life).
  void Pose(int part, float pitch, float roll = 0, float drop = 0, bool force = false);
  void PoseAtRest();

  // The animator's floats, by position, looked up again when its controller changes.
  enum Drive { kStrideAt, kStrikeAt, kFlinchAt, kFallAt, kSinkAt, kDrives };
  void FindDrives(const engine::Animator& anim);

  Joint joints_[kParts];
  const engine::AnimatorController* drivesOf_ = nullptr;
  int drives_[kDrives] = {-1, -1, -1, -1, -1};
  float phase_ = 0;
  float speed_ = 0;
  engine::Vec3 lastAt_{0};
};

}  // namespace enemies

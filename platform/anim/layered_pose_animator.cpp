/*
 * Poses a few rig bones anew each frame: every driven bone is put back to its recorded rest pose,
 * the layers then add their offsets and rotations one after another, and the camera controller is
 * updated last. Initialize caches the components, bones and property indices; until it has run the
 * frame step does nothing, and linking a layer or profile triggers it as well. Smoothed values
 * such as the lean, aim weight and bob phase carry over between frames, while bone transforms do
 * not. A bone must pass through Drive before anything is added to it, or it would never be reset.
 */
#include "platform/anim/layered_pose_animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/animator.h"
#include "platform/anim/helpers.h"
#include "platform/anim/input_property_table.h"
#include "platform/anim/overlay_clip.h"
#include "platform/core/codec.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace engine {

namespace {

// The clamp keeps a smoothing step between staying put and landing on the target, so no layer can
// overshoot.
float Blend(float rate, float dt) {
  return std::clamp(ExpBlendFactor(rate, dt), 0.0f, 1.0f);
}

// A null table also gives -1, so an index of 0 or more implies that input_ is set; the Read
// methods rely on that.
int IndexOf(const InputPropertyTable* table, const char* name) {
  return table && table->HasProperty(name) ? table->GetPropertyIndex(name) : -1;
}

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

}  // namespace

void LayeredPoseAnimator::Register(TypeRegistry& registry) {
  registry.Record<BodyOffsetLayer>("BodyOffsetLayer")
      .Field("parameter", &BodyOffsetLayer::parameter)
      .Field("offset", &BodyOffsetLayer::offset);
  registry.Component<LayeredPoseAnimator>("LayeredPoseAnimator")
      .Field("rootBone", &LayeredPoseAnimator::rootBone)
      .Field("spineBone", &LayeredPoseAnimator::spineBone)
      .Field("eyeBone", &LayeredPoseAnimator::eyeBone)
      .Field("weaponBone", &LayeredPoseAnimator::weaponBone)
      .Field("bodyOffsets", &LayeredPoseAnimator::bodyOffsets)
      .Field("bodyOffsetSmoothing", &LayeredPoseAnimator::bodyOffsetSmoothing)
      .Field("leanSmoothing", &LayeredPoseAnimator::leanSmoothing)
      .Field("leanShift", &LayeredPoseAnimator::leanShift);
}

void LayeredPoseAnimator::OnFirstFrame() {
  Initialize();
}

void LayeredPoseAnimator::Initialize() {
  if (initialized_) return;
  // Set before the work, so that a nested call returns at once.
  initialized_ = true;
  input_ = object().GetComponent<InputPropertyTable>();
  overlay_ = object().GetComponent<OverlayClipPlayer>();
  animator_ = object().GetComponent<Animator>();
  rig_ = object().GetComponentInChildren<RigHierarchy>(true);
  if (!rig_)
    LogLine("LayeredPoseAnimator on " + object().name() +
            ": no RigHierarchy; the pose is not driven");

  driven_.reserve(16);
  root_ = Drive(Resolve(rootBone));
  spine_ = Drive(Resolve(spineBone));
  eye_ = Drive(Resolve(eyeBone));
  weapon_ = Drive(Resolve(weaponBone));

  mouseInput_ = IndexOf(input_, "MouseInput");
  mouseDelta_ = IndexOf(input_, "MouseDeltaInput");
  moveInput_ = IndexOf(input_, "MoveInput");
  leanInput_ = IndexOf(input_, "LeanInput");
  isAiming_ = IndexOf(input_, "IsAiming");
  lookLayerWeight_ = IndexOf(input_, "LookLayerWeight");
  stabilizationWeight_ = IndexOf(input_, "StabilizationWeight");
  playablesWeight_ = IndexOf(input_, "PlayablesWeight");
  // The ids run parallel to bodyOffsets and BuildPose walks both with one index, so the list must
  // not grow after this point.
  bodyParameterIds_.clear();
  for (const BodyOffsetLayer& layer : bodyOffsets)
    bodyParameterIds_.push_back(AnimatorId(layer.parameter));

  for (Component* c : object().GetComponentsInChildren<Component>(true)) {
    // A cross-cast, as PoseCameraController is not itself a Component. The first match wins, and
    // both pointers are kept: one to call, the other to notice when the component goes.
    if (auto* camera = dynamic_cast<PoseCameraController*>(c)) {
      camera_ = camera;
      cameraComponent_ = c;
      break;
    }
  }
  // Comes last, so the controller starts with the bones and property indices already bound.
  if (camera_) camera_->Initialize();
}

Transform* LayeredPoseAnimator::Resolve(const RigElementRef& element) {
  return rig_ ? rig_->GetElementTransform(element) : nullptr;
}

// A second record of the same bone could be taken in mid-frame and store an already offset pose as
// its rest, hence the search. Null passes through, and AddToBone ignores it.
Transform* LayeredPoseAnimator::Drive(Transform* bone) {
  if (!bone) return nullptr;
  for (const DrivenBone& d : driven_)
    if (d.bone == bone) return bone;
  driven_.push_back({bone, bone->localPosition(), bone->localRotation()});
  return bone;
}

void LayeredPoseAnimator::LinkAnimatorLayer(const PoseLayerSettings* settings) {
  if (!settings) return;
  Initialize();
  if (const auto* motion = dynamic_cast<const BoneMotionAsset*>(settings)) {
    // A motion linked again restarts; otherwise a free slot, or the one furthest along.
    MotionSlot* slot = nullptr;
    for (MotionSlot& s : motions_)
      if (s.motion == motion) slot = &s;
    for (MotionSlot& s : motions_)
      if (!slot && !s.motion) slot = &s;
    // Reached only when every slot holds another motion. The comparison uses elapsed seconds, not
    // the share played: of motions at 0.2 s and 0.9 s the second is dropped, even if it is 3 s
    // long.
    if (!slot)
      slot = &*std::max_element(
          motions_.begin(), motions_.end(),
          [](const MotionSlot& a, const MotionSlot& b) { return a.time < b.time; });
    *slot = {motion, Drive(Resolve(motion->bone)), 0};
    return;
  }
  if (const auto* layer = dynamic_cast<const BoneOffsetLayerSettings*>(settings)) {
    // All slots are searched for the channel before an empty one is considered, so relinking a
    // channel reuses its slot.
    OffsetSlot* slot = nullptr;
    for (OffsetSlot& s : offsets_)
      if (s.layer && s.layer->channel == layer->channel) slot = &s;
    for (OffsetSlot& s : offsets_)
      if (!slot && !s.layer) slot = &s;
    if (!slot) {
      LogLine("LayeredPoseAnimator: more than 8 offset channels; '" + layer->channel +
              "' is not linked");
      return;
    }
    *slot = {layer, Drive(Resolve(layer->bone))};
    return;
  }
  LogLine("LayeredPoseAnimator: pose layer '" + settings->assetName() +
          "' is of a kind it cannot play");
}

void LayeredPoseAnimator::LinkAnimatorProfile(SceneObject& item) {
  Initialize();
  entity_ = item.GetComponent<ItemPoseEntity>();
}

// Resolved on each call, so the result follows the linked entity; don't hold on to the reference
// across a relink.
const ItemPoseProfile& LayeredPoseAnimator::activeProfile() const {
  const ItemPoseEntity* entity = entity_.Get();
  return entity && entity->poseProfile ? *entity->poseProfile : defaultProfile_;
}

int LayeredPoseAnimator::activeMotions() const {
  return static_cast<int>(std::count_if(motions_.begin(), motions_.end(),
                                        [](const MotionSlot& s) { return s.motion != nullptr; }));
}

void LayeredPoseAnimator::OnAfterFrame() {
  if (!initialized_) return;
  // Without this, AddToBone would build on last frame's result and a steady 2 degree lean would
  // read 4 on the next frame.
  ResetToRest();
  BuildPose(time().deltaTime);
  if (camera_ && cameraComponent_) camera_->UpdateCamera();
}

void LayeredPoseAnimator::ResetToRest() {
  for (const DrivenBone& d : driven_) {
    d.bone->SetLocalPosition(d.restPosition);
    d.bone->SetLocalRotation(d.restRotation);
  }
}

float LayeredPoseAnimator::ReadFloat(int index, float fallback) const {
  return index >= 0 ? input_->GetFloat(index) : fallback;
}

Vec4 LayeredPoseAnimator::ReadVector(int index) const {
  return index >= 0 ? input_->GetVector(index) : Vec4(0);
}

// The id is looked up in the current controller each time because the controller can be swapped
// during play.
float LayeredPoseAnimator::ParameterValue(int id) const {
  if (!animator_ || !animator_->controller()) return 0;
  const int i = animator_->controller()->FindParameter(id);
  if (i < 0) return 0;
  const AnimatorParameter& p = animator_->controller()->parameters()[static_cast<size_t>(i)];
  return p.kind == AnimatorParameterKind::Bool ? (animator_->GetBool(id) ? 1.0f : 0.0f)
                                               : animator_->GetFloat(id);
}

// The offset adds in the parent's space, while the rotation is multiplied on the right and so
// turns about the bone's own, already rotated axes. Layer order therefore matters for rotations.
void LayeredPoseAnimator::AddToBone(Transform* bone, Vec3 offset, Quat rotation) {
  if (!bone) return;
  bone->SetLocalPosition(bone->localPosition() + offset);
  bone->SetLocalRotation(bone->localRotation() * rotation);
}

void LayeredPoseAnimator::BuildPose(float dt) {
  // Body: crouch and prone lower everything above the root.
  Vec3 bodyTarget(0);
  // Layers sum: two parameters at 1 lower the root by both offsets.
  for (size_t i = 0; i < bodyOffsets.size(); ++i)
    bodyTarget +=
        bodyOffsets[i].offset * std::clamp(ParameterValue(bodyParameterIds_[i]), 0.0f, 1.0f);
  // Covers a fraction of the remaining gap per frame. With a factor of 0.25 and a target of -0.4,
  // the offset goes 0, -0.1, -0.175.
  bodyOffset_ += (bodyTarget - bodyOffset_) * Blend(bodyOffsetSmoothing, dt);
  AddToBone(root_, bodyOffset_, Identity());

  // Lean: the spine rolls about the view axis and carries the head sideways.
  lean_ += (ReadFloat(leanInput_, 0) - lean_) * Blend(leanSmoothing, dt);
  AddToBone(spine_, kRight * (lean_ * leanShift), AngleAxis(-lean_, kForward));

  // Look: the eye pitches; the camera below it follows.
  const float pitch = ReadVector(mouseInput_).y;
  const ItemPoseProfile& profile = activeProfile();

  // Bob, stronger when the pose is not stabilised (sprinting).
  const Vec4 move = ReadVector(moveInput_);
  // Diagonal input (1, 1) has length 1.41 and counts as 1, so it bobs no harder than straight
  // movement.
  const float moveAmount = std::min(glm::length(Vec2(move.x, move.y)), 1.0f);
  bobWeight_ += (moveAmount - bobWeight_) * Blend(8, dt);
  // The phase advances in proportion to the weight, so the bob slows to a halt as movement fades.
  // Wrapping at a full turn is seamless, since both sines below repeat over it.
  bobPhase_ = std::fmod(bobPhase_ + dt * profile.bobFrequency * kTwoPi * bobWeight_, kTwoPi);
  // Runs from 1 at full stabilization to 2.5 at none; a weight of 0.5 gives 1.75.
  const float unstable =
      1 + (1 - std::clamp(ReadFloat(stabilizationWeight_, 1), 0.0f, 1.0f)) * 1.5f;

  const bool aiming = isAiming_ >= 0 && input_->GetBool(isAiming_);
  aimWeight_ += ((aiming ? 1.0f : 0.0f) - aimWeight_) * Blend(profile.aimSpeed, dt);
  // Moves from 1 at the hip to aimingSwayScale when aimed: a scale of 0.2 at half aim gives 0.6.
  const float calm = 1 + (profile.aimingSwayScale - 1) * aimWeight_;
  const Vec3 bob = profile.bobAmount * (bobWeight_ * calm * unstable);
  const float s = std::sin(bobPhase_);
  // Twice the sideways rate, so the weapon rises and dips twice per left-right swing.
  const float s2 = std::sin(2 * bobPhase_);
  AddToBone(eye_, Vec3(0, s2 * bob.y * 0.5f, 0), FromEuler(Vec3(pitch, 0, 0)));

  if (weapon_) {
    // Hip pose blended towards the pose that puts the aim point on the eye's line.
    Vec3 aimPointLocal(0);
    // Measured in the item's own space, so the weapon's present position doesn't feed back into
    // the aim pose. For an aim point at (0, 0.1, 0.2) and an aimDistance of 0.4, the aimed
    // position is (0, -0.1, 0.2), which brings that point onto the axis.
    if (const ItemPoseEntity* entity = entity_.Get())
      if (const Transform* aimPoint = entity->GetDefaultAimPoint())
        aimPointLocal = entity->transform().InverseTransformPoint(aimPoint->position());
    const Vec3 aimPosition = Vec3(0, 0, profile.aimDistance) - aimPointLocal;
    Vec3 position = glm::mix(profile.hipOffset, aimPosition, aimWeight_);
    // The hip rotation fades out with the same weight, because the aim position only lines up once
    // the item is unrotated.
    Quat rotation = glm::slerp(FromEuler(profile.hipRotation), Identity(), aimWeight_);

    // Sway lags the look; it springs back when the look stops.
    const Vec4 delta = ReadVector(mouseDelta_);
    // Each axis is clamped before calm is applied, so aiming shrinks the limit too: a limit of 3
    // with calm at 0.5 allows 1.5.
    const Vec2 swayTarget = glm::clamp(-Vec2(delta.x, delta.y) * profile.swayAmount,
                                       Vec2(-profile.swayLimit), Vec2(profile.swayLimit)) *
                            calm;
    sway_ += (swayTarget - sway_) * Blend(profile.swaySmoothing, dt);

    // The weapon follows the look by the look layer's weight.
    const float follow = std::clamp(ReadFloat(lookLayerWeight_, 1), 0.0f, 1.0f);
    position += Vec3(s * bob.x, s2 * bob.y, 0);
    // The leftmost factor takes back the part of the pitch the weapon should not follow: a pitch
    // of 20 with a follow of 0.75 gives -5 degrees. It stands first so that it turns about the
    // axes from before the hip rotation.
    rotation = FromEuler(Vec3(-(1 - follow) * pitch, 0, 0)) * rotation *
               FromEuler(Vec3(sway_.y, sway_.x, -sway_.x * 0.5f + s * 1.5f * bobWeight_ * calm));
    AddToBone(weapon_, position, rotation);
  }

  // Motions play once and add up.
  for (MotionSlot& slot : motions_) {
    if (!slot.motion) continue;
    const BoneMotionAsset& m = *slot.motion;
    slot.time += dt * m.playRate;
    if (slot.time >= m.Length()) {
      // Emptying the slot is enough to end the motion, as its bone was already reset this frame.
      slot = {};
      continue;
    }
    const float w = m.WeightAt(slot.time);
    AddToBone(slot.bone, m.translation.Evaluate(slot.time) * (m.scale * w),
              glm::slerp(Identity(), FromEuler(m.rotation.Evaluate(slot.time) * m.scale), w));
  }
  for (const OffsetSlot& slot : offsets_)
    if (slot.layer) AddToBone(slot.bone, slot.layer->offset, FromEuler(slot.layer->rotation));

  // The overlay clip, faded by full-body moves.
  if (overlay_) {
    // Must precede Sample, which only returns what Advance stored.
    overlay_->Advance(dt);
    const RigElementRef* bone = nullptr;
    Vec3 offset;
    Quat rotation;
    if (overlay_->Sample(bone, offset, rotation)) {
      const float w = std::clamp(ReadFloat(playablesWeight_, 1), 0.0f, 1.0f);
      // A clip may name a bone no other layer uses; Drive records its rest pose just before the
      // first offset lands on it.
      AddToBone(Drive(Resolve(*bone)), offset * w, glm::slerp(Identity(), rotation, w));
    }
  }
}

}  // namespace engine

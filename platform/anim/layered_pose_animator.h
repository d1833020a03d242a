#pragma once
// The procedural first-person pose. The LayeredPoseAnimator on the character drives a few
// bones of the rig every frame from the kit's input properties, in layers:
//
//   body    the root bone is lowered by the body-offset layers (crouch, prone), each
//           weighted by an animator parameter and smoothed;
//   lean    the spine bone rolls by "LeanInput" degrees and shifts sideways with it;
//   look    the eye bone pitches by the second component of "MouseInput" (the camera
//           below it follows); the weapon bone follows the look by "LookLayerWeight";
//   item    the weapon bone takes the linked item's pose: its hip pose, blended towards
//           the aim pose (the item's aim point on the eye's line) while "IsAiming"; sway
//           from "MouseDeltaInput"; a walking bob from "MoveInput", stronger as
//           "StabilizationWeight" falls;
//   motions linked BoneMotionAssets play once and add their curves; offset layers hold;
//   overlay the OverlayClipPlayer's clip, weighted by "PlayablesWeight".
//
// Every driven bone starts each frame from the local pose it had when the animator bound
// it, so layers never accumulate. A missing input property leaves its layer at rest.
//
// Initialisation runs once, on the first of: the animator's own first frame, or an
// explicit Initialize() (the character controller calls it at its start-up). It finds the
// InputPropertyTable and the OverlayClipPlayer on the object, the RigHierarchy on it or
// below it, and a PoseCameraController on it or below it, and calls that controller's
// Initialize(). Every frame, in the after-frame step, the pose is built and then the
// camera controller's UpdateCamera() runs, so the camera sees the finished pose.

#include <array>
#include <string>
#include <vector>

#include "platform/anim/item_pose.h"
#include "platform/anim/pose_layer.h"
#include "platform/anim/rig.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Animator;
class InputPropertyTable;
class OverlayClipPlayer;
class SceneObject;
class Transform;
class TypeRegistry;

// The seam the first-person camera controller implements: the pose animator calls
// Initialize() once during its own initialisation and UpdateCamera() once a frame after
// the pose is built.
class PoseCameraController {
 public:
  virtual ~PoseCameraController() = default;
  virtual void Initialize() = 0;
  virtual void UpdateCamera() = 0;
};

// Lowers the root bone by `offset` times the animator parameter's value (a bool counts 0
// or 1).
struct BodyOffsetLayer {
  std::string parameter;
  Vec3 offset{0};
};

class LayeredPoseAnimator final : public Component {
 public:
  RigElementRef rootBone{"Root"};
  RigElementRef spineBone{"Spine"};
  RigElementRef eyeBone{"Head"};
  RigElementRef weaponBone{"IK WeaponBone"};
  std::vector<BodyOffsetLayer> bodyOffsets;
  float bodyOffsetSmoothing = 8;  // rate, per second
  float leanSmoothing = 10;       // rate, per second
  float leanShift = 0.008f;       // sideways units of the spine per degree of lean

  // Once; later calls do nothing.
  void Initialize();
  bool initialized() const { return initialized_; }

  // Links a pose layer: a BoneMotionAsset plays from its start; an offset layer holds
  // (replacing the one of its channel). Null is ignored.
  void LinkAnimatorLayer(const PoseLayerSettings* settings);
  // Takes the pose profile and aim point of the ItemPoseEntity on `item`; an item without
  // one gets the default profile and no aim point.
  void LinkAnimatorProfile(SceneObject& item);

  const ItemPoseProfile& activeProfile() const;
  ItemPoseEntity* activeEntity() const { return entity_.Get(); }
  PoseCameraController* cameraController() const { return cameraComponent_ ? camera_ : nullptr; }
  // 0 at the hip, 1 fully aimed.
  float aimWeight() const { return aimWeight_; }
  // Motions still playing.
  int activeMotions() const;

  static void Register(TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  static constexpr int kMaxMotions = 6;
  static constexpr int kMaxOffsetLayers = 8;

  struct DrivenBone {
    Transform* bone = nullptr;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  struct MotionSlot {
    const BoneMotionAsset* motion = nullptr;
    Transform* bone = nullptr;
    float time = 0;
  };
  struct OffsetSlot {
    const BoneOffsetLayerSettings* layer = nullptr;
    Transform* bone = nullptr;
  };

  Transform* Resolve(const RigElementRef& element);
  // Records the bone's rest pose the first time it is driven; returns it.
  Transform* Drive(Transform* bone);
  void ResetToRest();
  void BuildPose(float dt);
  void AddToBone(Transform* bone, Vec3 offset, Quat rotation);
  float ReadFloat(int index, float fallback) const;
  // An animator parameter's value; a bool counts 0 or 1, a missing one 0.
  float ParameterValue(int id) const;
  Vec4 ReadVector(int index) const;

  bool initialized_ = false;
  InputPropertyTable* input_ = nullptr;
  OverlayClipPlayer* overlay_ = nullptr;
  Animator* animator_ = nullptr;
  RigHierarchy* rig_ = nullptr;
  PoseCameraController* camera_ = nullptr;
  Ref<Component> cameraComponent_;  // the camera controller's component, to see it go
  Ref<ItemPoseEntity> entity_;
  ItemPoseProfile defaultProfile_;

  Transform* root_ = nullptr;
  Transform* spine_ = nullptr;
  Transform* eye_ = nullptr;
  Transform* weapon_ = nullptr;
  std::vector<DrivenBone> driven_;
  std::array<MotionSlot, kMaxMotions> motions_{};
  std::array<OffsetSlot, kMaxOffsetLayers> offsets_{};

  // Input-property indices, -1 when the configuration lacks them.
  int mouseInput_ = -1, mouseDelta_ = -1, moveInput_ = -1, leanInput_ = -1, isAiming_ = -1;
  int lookLayerWeight_ = -1, stabilizationWeight_ = -1, playablesWeight_ = -1;
  std::vector<int> bodyParameterIds_;

  // Smoothed layer state.
  Vec3 bodyOffset_{0};
  float lean_ = 0;
  float aimWeight_ = 0;
  Vec2 sway_{0};
  float bobPhase_ = 0;
  float bobWeight_ = 0;
};

}  // namespace engine

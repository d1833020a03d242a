#pragma once
// The animation module's entry points: the types content can name (Animator,
// AnimatorController, InputPropertyTable, InputPropertyConfig, EaseKind, EaseSpec,
// AxisCurves, and the first-person kit: rigs, pose layers, item poses, overlay clips and the
// LayeredPoseAnimator) and the frame system that advances animators.

namespace engine {

class Engine;
class TypeRegistry;

// Idempotent: safe to call from every module that builds on this one.
void RegisterAnimTypes(TypeRegistry& registry);
// Adds the animator system to the engine once; an Animator enabled without it throws.
void InstallAnimation(Engine& engine);

}  // namespace engine

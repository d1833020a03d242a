#pragma once
// Vectors, quaternions and the engine's conventions: +x right, +y up, +z forward
// (left-handed); Euler angles in degrees (x pitch, y yaw, z roll) applied roll, then
// pitch, then yaw; a positive pitch turns the forward axis down, a positive yaw right.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline Quat Identity() {
  return Quat(1, 0, 0, 0);
}

// Rotation of `degrees` about `axis` (unit length) by the engine's handedness.
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees: roll (z) first, then pitch (x), then yaw (y).
Quat FromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), that FromEuler turns back into `q`.
Vec3 ToEuler(Quat q);
// Rotation that turns +z to `forward` with +y as near to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Length-safe normalisation: the zero vector when the length is at most 1e-5.
Vec3 SafeNormalize(Vec3 v);
Vec2 SafeNormalize(Vec2 v);

}  // namespace engine

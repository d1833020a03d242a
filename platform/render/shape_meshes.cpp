/*
 * Generates box, sphere, capsule, cylinder and plane meshes as indexed triangles centred on the
 * origin. BuildShape picks a generator, which appends to a fresh Builder, and the Builder's data
 * is moved out as the result. Each vertex is six floats, position then normal, and positions are
 * repeated wherever two faces need different normals.
 */
#include "shape_meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace render {
namespace {

constexpr int kSegments = 32;
constexpr int kRings = 16;

class Builder {
 public:
  // Returns the new vertex's index for use in Quad and Triangle; count_ stays right as long as
  // vertices are added through here alone.
  uint32_t Vertex(engine::Vec3 p, engine::Vec3 n) {
    data.vertices.insert(data.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return count_++;
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    data.indices.insert(data.indices.end(), {a, b, c, a, c, d});
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  MeshData data;

 private:
  uint32_t count_ = 0;
};

void Box(Builder& b) {
  const engine::Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                   {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const engine::Vec3& n : normals) {
    // Two axes across the face.
    const engine::Vec3 u = std::abs(n.y) > 0.5f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0);
    // u must not be parallel to n or this product is zero, hence the X axis for the top and bottom
    // faces. Since u x v = n, the four corners run counter-clockwise seen from outside.
    const engine::Vec3 v = glm::cross(n, u);
    const engine::Vec3 c = n * 0.5f;
    const uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
    const uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
    const uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
    const uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
    b.Quad(i0, i1, i2, i3);
  }
}

// A sphere of radius 0.5 split at the equator and the halves pushed apart by
// `stretch` (0 for a sphere, the cylinder part's length for a capsule).
void StretchedSphere(Builder& b, float stretch) {
  const uint32_t first = static_cast<uint32_t>(b.data.vertices.size() / 6);
  // Two equator rings (one per half) so the normals stay radial.
  std::vector<float> ringAngles;
  // With 16 rings this gives 17 angles, and the repeated equator (r = 8) makes 18 rows.
  for (int r = 0; r <= kRings; ++r) {
    ringAngles.push_back(glm::pi<float>() * static_cast<float>(r) / kRings);
    if (r == kRings / 2) ringAngles.push_back(ringAngles.back());
  }
  const int rows = static_cast<int>(ringAngles.size());
  for (int r = 0; r < rows; ++r) {
    const float theta = ringAngles[static_cast<size_t>(r)];
    // Rows 0 to 8 move up and 9 to 17 down, so the quads between the two equator rows form the
    // capsule's straight wall. With stretch 0 that band has no height.
    const float offset = (r <= kRings / 2 ? 0.5f : -0.5f) * stretch;
    // The last column repeats the first one's position to close the seam, so a row holds 33
    // vertices, which is the stride below.
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      const engine::Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
      b.Vertex(n * 0.5f + engine::Vec3(0, offset, 0), n);
    }
  }
  const uint32_t stride = kSegments + 1;
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      b.Quad(a, a + 1, a + stride + 1, a + stride);
    }
}

void Cylinder(Builder& b) {
  for (int s = 0; s <= kSegments; ++s) {
    const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
    const engine::Vec3 n{std::cos(phi), 0, std::sin(phi)};
    b.Vertex(n * 0.5f + engine::Vec3(0, 0.5f, 0), n);
    b.Vertex(n * 0.5f - engine::Vec3(0, 0.5f, 0), n);
  }
  // Even indices are the top rim and odd ones the bottom: s = 0 gives 0, 2, 3, 1. Counting starts
  // at 0, so the Builder must be empty on entry.
  for (uint32_t s = 0; s < kSegments; ++s) b.Quad(2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
  for (float y : {0.5f, -0.5f}) {
    const engine::Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    // The caps get their own rim vertices because their normals point along Y, not outwards; the
    // rim follows directly after the centre.
    const uint32_t centre = b.Vertex({0, y, 0}, n);
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      b.Vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
    }
    for (uint32_t s = 0; s < kSegments; ++s) b.Triangle(centre, centre + 1 + s, centre + 2 + s);
  }
}

void Plane(Builder& b) {
  const engine::Vec3 n{0, 1, 0};
  // C++ leaves the order of argument evaluation open, so the buffer order may vary, but each
  // corner still passes its own index.
  b.Quad(b.Vertex({-0.5f, 0, -0.5f}, n), b.Vertex({0.5f, 0, -0.5f}, n),
         b.Vertex({0.5f, 0, 0.5f}, n), b.Vertex({-0.5f, 0, 0.5f}, n));
}

}  // namespace

MeshData BuildShape(MeshShape shape, float capsuleHeight) {
  Builder b;
  switch (shape) {
    case MeshShape::Box:
      Box(b);
      break;
    case MeshShape::Sphere:
      StretchedSphere(b, 0);
      break;
    case MeshShape::Capsule:
      // The two half spheres take up 1 unit of the height: 2 gives a stretch of 1, and 1 or less
      // gives a plain sphere.
      StretchedSphere(b, std::max(0.0f, capsuleHeight - 1));
      break;
    case MeshShape::Cylinder:
      Cylinder(b);
      break;
    case MeshShape::Plane:
      Plane(b);
      break;
  }
  return std::move(b.data);
}

}  // namespace render

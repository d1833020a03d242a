/*
 * Registers the static collider types with their fields, hangs a floor's slab under its origin,
 * and turns box and wedge poses into world-space triangles. AppendTriangles describes a solid as
 * flat faces in local coordinates and passes them to a TriangleSink, which moves the corners by
 * the pose and picks the winding. Both output arrays are appended to and indices count from the
 * start of the vertex array, so several colliders can share one pair.
 */
#include "platform/physics/static_geometry.h"

#include "platform/core/transform.h"

namespace physics {

using engine::Vec3;

void StaticBox::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<StaticBox>("StaticBox");
  AddColliderFields(b).Field("size", &StaticBox::size, engine::limits::kSize);
}

void StaticRamp::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<StaticRamp>("StaticRamp");
  AddColliderFields(b).Field("size", &StaticRamp::size, engine::limits::kSize);
}

void StaticFloor::Register(engine::TypeRegistry& registry) {
  auto b = registry.Component<StaticFloor>("StaticFloor");
  AddColliderFields(b)
      .Field("size", &StaticFloor::size, engine::limits::kSize)
      .Field("thickness", &StaticFloor::thickness, engine::limits::kSize);
}

ColliderPose StaticFloor::worldPose() const {
  // The offset is rotated with the pose, so a tilted floor sinks along its own down axis. With a
  // shape height of 0.5 and an unrotated pose at y = 0, the centre moves to -0.25 and the slab
  // spans -0.5 to 0.
  ColliderPose pose = Collider::worldPose();
  // The slab hangs below the origin so that its top face is the floor's height.
  pose.position -= pose.rotation * Vec3(0, pose.shape.size.y * 0.5f, 0);
  return pose;
}

namespace {

class TriangleSink {
 public:
  TriangleSink(const ColliderPose& pose, std::vector<Vec3>& vertices, std::vector<int>& indices)
      : pose_(pose), vertices_(vertices), indices_(indices) {}

  // A planar polygon of 3 or 4 corners in cyclic order, with its outward normal (local).
  void Face(std::initializer_list<Vec3> corners, Vec3 outward) {
    // Taken before the corners are pushed, so it is the index of this face's first corner. Faces
    // share no vertices: a box adds 24 vertices and 36 indices.
    const int base = static_cast<int>(vertices_.size());
    for (Vec3 c : corners) vertices_.push_back(pose_.position + pose_.rotation * c);
    const Vec3 n = pose_.rotation * outward;
    const int count = static_cast<int>(corners.size());
    // A fan around the first corner: four corners give 0,1,2 and 0,2,3, three give one triangle.
    // This needs a convex polygon.
    for (int i = 1; i + 1 < count; ++i) {
      const Vec3 a = vertices_[base], b = vertices_[base + i], c = vertices_[base + i + 1];
      // Callers may list corners in either direction. The box's top face below yields a cross
      // product pointing down, against its normal, so its last two indices are swapped.
      const bool outwards = glm::dot(glm::cross(b - a, c - a), n) >= 0;
      indices_.insert(indices_.end(), {base, outwards ? base + i : base + i + 1,
                                       outwards ? base + i + 1 : base + i});
    }
  }

 private:
  const ColliderPose& pose_;
  std::vector<Vec3>& vertices_;
  std::vector<int>& indices_;
};

}  // namespace

void AppendTriangles(const ColliderPose& pose, std::vector<Vec3>& vertices,
                     std::vector<int>& indices) {
  TriangleSink sink(pose, vertices, indices);
  const Vec3 h = pose.shape.size * 0.5f;
  if (pose.shape.kind == ColliderShape::Kind::Box) {
    sink.Face({{-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 1, 0});
    sink.Face({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}},
              {0, -1, 0});
    sink.Face({{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {1, 0, 0});
    sink.Face({{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}},
              {-1, 0, 0});
    sink.Face({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 0, 1});
    sink.Face({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}},
              {0, 0, -1});
  } else if (pose.shape.kind == ColliderShape::Kind::Wedge) {
    // Unlike the box, a wedge has its origin in its base: y runs from 0 to the rise, while x and z
    // stay centred.
    const float rise = pose.shape.size.y;
    const float length = pose.shape.size.z;
    sink.Face({{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}}, {0, -1, 0});
    sink.Face({{-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, rise, h.z}, {-h.x, rise, h.z}}, {0, 0, 1});
    // The slope runs along (0, rise, length), and (0, length, -rise) is perpendicular to it,
    // facing up and back. A rise of 1 over a length of 4 gives about (0, 0.97, -0.24).
    sink.Face({{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, rise, h.z}, {-h.x, rise, h.z}},
              glm::normalize(Vec3(0, length, -rise)));
    sink.Face({{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {-h.x, rise, h.z}}, {-1, 0, 0});
    sink.Face({{h.x, 0, -h.z}, {h.x, 0, h.z}, {h.x, rise, h.z}}, {1, 0, 0});
  }
}

}  // namespace physics

#pragma once
// The first-person rig: named bones below the character. A RigAsset lists the bones (name,
// parent, whether the bone is virtual); a RigHierarchy on the rig's root object maps those
// names to the transforms of its descendants, and resolves a RigElementRef (a bone by name,
// with a cached index) to the bone's transform. Virtual bones are not part of the model:
// the hierarchy makes an empty object for each one under its parent bone.
//
// The rig asset comes from the hierarchy's own `rigAsset` field, or, when that is empty,
// from a RigUser on the hierarchy's object or one of its parents (the character
// controller hands out the rig named in its settings).

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Transform;
class TypeRegistry;
class LoadContext;
class DumpContext;
template <class T>
struct Codec;

// A bone by name. Content: the name alone, or {"name", "index", "isVirtual"}. `index` caches the
// bone's place in the rig asset (-1: not yet known); a stale index is never trusted over the name.
struct RigElementRef {
  std::string name;
  int index = -1;
  bool isVirtual = false;
};

struct RigBoneDefinition {
  std::string name;
  std::string parent;      // empty: directly below the hierarchy's object
  bool isVirtual = false;  // made at run time as an empty object
  Vec3 localPosition{0};   // of a virtual bone, relative to its parent
};

class RigAsset final : public Asset {
 public:
  std::vector<RigBoneDefinition> bones;

  // Index of a bone, or -1.
  int Find(std::string_view name) const;
  static void Register(TypeRegistry& registry);
};

// Implemented by the component that owns the character's rig asset.
class RigUser {
 public:
  virtual ~RigUser() = default;
  virtual RigAsset* GetRigAsset() const = 0;
};

class RigHierarchy final : public Component {
 public:
  RigAsset* rigAsset = nullptr;  // content; empty: the RigUser's

  // The rig in use (binds the bones on first use).
  RigAsset* asset() const;
  // The bone's transform, or null when the rig has no such bone or the model lacks it.
  // A bone the rig does not list is still found by name among the descendants.
  Transform* GetElementTransform(const RigElementRef& element) const;
  Transform* FindBone(std::string_view name) const;
  // Re-reads the rig and finds every bone again (after the model was changed).
  void Rebind();

  static void Register(TypeRegistry& registry);

 protected:
  void OnCreated() override;

 private:
  void EnsureBound() const;

  mutable bool bound_ = false;
  mutable RigAsset* boundAsset_ = nullptr;
  mutable std::vector<Transform*> bones_;  // in rig-asset order
};

template <>
struct Codec<RigElementRef> {
  static void Load(const nlohmann::json& j, RigElementRef& v, LoadContext& ctx);
  static nlohmann::json Dump(const RigElementRef& v, DumpContext& ctx);
};

}  // namespace engine

/*
 * Resolves bone names to transforms below the hierarchy's object and keeps the results in a table
 * parallel to the rig asset's bone list. Creation, the asset getter and the lookups all go through
 * EnsureBound, which does its work once until Rebind clears the flag. A lookup tries the element's
 * cached index, then the asset's list by name, and for names the asset does not list, a search of
 * the descendants. The codec at the end reads and writes bone references.
 */
#include "platform/anim/rig.h"

#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace engine {

namespace {

// Depth first, hidden objects included; the first object of that name.
Transform* FindDescendant(Transform& root, std::string_view name) {
  for (Transform* child : root.children()) {
    // A child is tested before its own subtree, and that subtree before the next sibling, so the
    // order of children decides between duplicates. The root itself is not tested.
    if (child->object().name() == name) return child;
    if (Transform* t = FindDescendant(*child, name)) return t;
  }
  return nullptr;
}

}  // namespace

int RigAsset::Find(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

void RigAsset::Register(TypeRegistry& registry) {
  registry.Record<RigBoneDefinition>("RigBoneDefinition")
      .Field("name", &RigBoneDefinition::name)
      .Field("parent", &RigBoneDefinition::parent)
      .Field("isVirtual", &RigBoneDefinition::isVirtual)
      .Field("localPosition", &RigBoneDefinition::localPosition);
  registry.Asset<RigAsset>("RigAsset").Field("bones", &RigAsset::bones);
}

void RigHierarchy::Register(TypeRegistry& registry) {
  registry.Component<RigHierarchy>("RigHierarchy").Field("rigAsset", &RigHierarchy::rigAsset);
}

void RigHierarchy::OnCreated() {
  EnsureBound();
}

RigAsset* RigHierarchy::asset() const {
  EnsureBound();
  return boundAsset_;
}

void RigHierarchy::Rebind() {
  bound_ = false;
  EnsureBound();
}

void RigHierarchy::EnsureBound() const {
  if (bound_) return;
  // Set before the search, so a hierarchy that finds no rig also counts as bound; a rig assigned
  // later is picked up only by Rebind.
  bound_ = true;
  boundAsset_ = rigAsset;
  if (!boundAsset_)
    if (const RigUser* user = object().GetComponentInParent<RigUser>())
      boundAsset_ = user->GetRigAsset();
  // Emptied even when no rig was found, so transforms from an earlier binding do not linger.
  bones_.clear();
  if (!boundAsset_) return;
  bones_.reserve(boundAsset_->bones.size());
  Transform& root = object().transform();
  for (const RigBoneDefinition& def : boundAsset_->bones) {
    // An existing object of this name is taken for a virtual bone too, so a Rebind finds the
    // pivots made earlier instead of making them twice.
    Transform* bone = FindDescendant(root, def.name);
    if (!bone && def.isVirtual) {
      // A virtual bone is a pivot the model does not have: made once, under its parent.
      Transform* parent = def.parent.empty() ? &root : FindDescendant(root, def.parent);
      // Only objects that exist by now can be found, so a virtual parent has to come before its
      // children in the asset's list; otherwise the bone hangs below the root.
      if (!parent) parent = &root;
      SceneObject& made = object().engine().CreateObject(def.name);
      made.transform().SetParent(parent, false);
      made.transform().SetLocalPosition(def.localPosition);
      bone = &made.transform();
    }
    if (!bone)
      LogLine("RigHierarchy on " + object().name() + ": the model has no bone '" + def.name + "'");
    // A missing bone is stored as null, because skipping it would shift every later entry away
    // from its asset index.
    bones_.push_back(bone);
  }
}

Transform* RigHierarchy::FindBone(std::string_view name) const {
  EnsureBound();
  if (boundAsset_) {
    const int i = boundAsset_->Find(name);
    // A listed bone that the model lacks returns its null entry here, without searching again.
    if (i >= 0) return bones_[static_cast<size_t>(i)];
  }
  return FindDescendant(object().transform(), name);
}

Transform* RigHierarchy::GetElementTransform(const RigElementRef& element) const {
  EnsureBound();
  if (element.name.empty()) return nullptr;
  // If the bones were reordered, a cached index of 3 may now belong to another bone; the name
  // check catches that and the lookup goes by name.
  if (boundAsset_ && element.index >= 0 &&
      static_cast<size_t>(element.index) < boundAsset_->bones.size() &&
      boundAsset_->bones[static_cast<size_t>(element.index)].name == element.name)
    return bones_[static_cast<size_t>(element.index)];
  return FindBone(element.name);
}

void Codec<RigElementRef>::Load(const Json& j, RigElementRef& v, LoadContext& ctx) {
  if (j.is_string()) {
    v = RigElementRef{j.get<std::string>(), -1, false};
    return;
  }
  if (!j.is_object())
    ctx.Fail("expected a bone name or {\"name\": ..., \"index\": -1, \"isVirtual\": false}");
  // Starts from the defaults, so fields left out of the object do not keep earlier values.
  v = RigElementRef{};
  for (const auto& [key, value] : j.items()) {
    PathScope field(ctx, key);
    if (key == "name")
      Codec<std::string>::Load(value, v.name, ctx);
    else if (key == "index")
      Codec<int>::Load(value, v.index, ctx);
    else if (key == "isVirtual")
      Codec<bool>::Load(value, v.isVirtual, ctx);
    else
      ctx.Fail("unknown field '" + key + "' (name, index, isVirtual)");
  }
}

Json Codec<RigElementRef>::Dump(const RigElementRef& v, DumpContext&) {
  return Json{{"name", v.name}, {"index", v.index}, {"isVirtual", v.isVirtual}};
}

}  // namespace engine

/*
 * Keeps a scene object's flags, components and place in the tree in step, and runs component hooks
 * when they change. SetActive and AfterParentChange both go through RefreshActiveInHierarchy,
 * which settles the subtree's flags and then notifies the objects that changed. For each
 * component, created_ keeps OnCreated from running twice, and enabledNotified_ pairs OnEnabled
 * with OnDisabled. Hooks can change the object while they run, so activation tests the flags again
 * between them. Destroy only marks the subtree and hands its root to the engine.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Components go first: their destructors may still look at the object.
  while (!components_.empty()) components_.pop_back();
  transform_.DetachFromParent();
  // Children still alive must not keep a pointer to this transform.
  for (Transform* c : transform_.children()) c->parent_ = nullptr;
}

void SceneObject::SetLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
}

SceneObject* SceneObject::parent() const {
  return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  Transform* t = transform_.Find(path);
  return t ? &t->object() : nullptr;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* p = parent(); p; p = p->parent()) path = p->name_ + "/" + path;
  return path;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  // A component without a type yet is looked up by its dynamic class, not by Component.
  engine_.RegisterComponent(*c, c->type() ? c->type() : engine_.types().Find(typeid(*c)));
  components_.push_back(std::move(component));
  // On a live but hidden object the hooks wait until NotifyActivated runs.
  if (live_ && activeInHierarchy_) {
    c->created_ = true;
    c->OnCreated();
    // OnCreated may have disabled or destroyed the component or hidden the object, so everything
    // is tested again.
    if (c->enabled_ && activeInHierarchy_ && !c->destroyPending_) {
      c->enabledNotified_ = true;
      engine_.ComponentActivated(*c);
      c->OnEnabled();
    }
  }
  return c;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  std::unique_ptr<Object> o = engine_.types().Create(type);
  auto* c = dynamic_cast<Component*>(o.get());
  if (!c) throw ProgrammingError("not a component type: " + type.name());
  // Released only after the cast succeeded; on the throw above, the unique_ptr still frees the
  // object.
  o.release();
  return AddComponent(std::unique_ptr<Component>(c));
}

Component* SceneObject::GetComponentByType(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->type() && c->type()->name() == typeName && !c->destroyPending_) return c.get();
  return nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy(live_);
}

// Flags of the whole subtree change first; then the hooks run, parents before children,
// so a hook sees the final state of every object.
void SceneObject::RefreshActiveInHierarchy(bool notify) {
  Engine::BorrowedObjectList changed(engine_), stack(engine_);
  stack->push_back(this);
  while (!stack->empty()) {
    SceneObject* o = stack->back();
    stack->pop_back();
    const SceneObject* p = o->parent();
    const bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
    // Hiding a child of a hidden parent changes activeSelf_ only: the combined flag was false and
    // stays false, so no hook runs. Descendants depend on this object through that flag alone, so
    // the walk can skip them too.
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    changed->push_back(o);
    const auto& kids = o->transform_.children();
    // Pushed in reverse so that the first child is popped, and later notified, first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack->push_back(&(*it)->object());
  }
  if (!notify) return;
  for (SceneObject* o : *changed) {
    // Reads the flag afresh, as an earlier hook may have toggled this object since the walk.
    if (o->activeInHierarchy_)
      o->NotifyActivated();
    else
      o->NotifyDeactivated();
  }
}

void SceneObject::NotifyActivated() {
  // Index loop: hooks may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!activeInHierarchy_ || destroyPending_) return;  // a hook hid or destroyed it
    if (c->destroyPending_) continue;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreated();
    }
    if (c->enabled_ && !c->enabledNotified_ && activeInHierarchy_) {
      // Set before the hook, so a nested activation from inside OnEnabled doesn't enable the
      // component twice.
      c->enabledNotified_ = true;
      engine_.ComponentActivated(*c);
      c->OnEnabled();
    }
  }
}

void SceneObject::NotifyDeactivated() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Sequences and scheduled calls stop for disabled components too, not just for those that get
    // OnDisabled.
    engine_.StopSequences(*c);
    engine_.CancelScheduled(*c, {});
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      engine_.ComponentDeactivated(*c);
      c->OnDisabled();
    }
  }
}

void SceneObject::BeforeParentChange() {}

void SceneObject::AfterParentChange() {
  // A child moved under another parent belongs to that parent's scene.
  if (Transform* p = transform_.parent(); p && p->object().scene_ != scene_) {
    engine_.MoveSubtree(*this, *p->object().scene_);
  }
  // Needed within one scene too: the new parent may be hidden where the old one was shown.
  RefreshActiveInHierarchy(live_);
}

void SceneObject::Destroy() {
  if (destroyPending_) return;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // The whole subtree is marked at once, so component lookups and hooks that test the flag see
    // it before the engine destroys anything.
    o->destroyPending_ = true;
    for (Transform* c : o->transform_.children()) stack.push_back(&c->object());
  }
  engine_.MarkForDestruction(*this);
}

void SceneObject::KeepAlive() {
  engine_.MoveToPersistent(transform_.root().object());
}

}  // namespace engine

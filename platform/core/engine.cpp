/*
 * Owns the scenes, advances time and drives systems, component hooks, scheduled calls and
 * sequences in one fixed order per frame, set by RunFrame. New objects are built without being
 * live; LiveUp then sets their flags and runs their hooks. Marked objects and components stay in
 * place until DestroyMarked runs near the end of the frame, and requested scene loads follow it.
 * Hooks can disable, destroy or add things during a walk, so the walks use fixed counts, Ref
 * handles, nulled slots or copied lists.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {
Engine* g_current = nullptr;
// Absorbs rounding in summed frame times: a call due at 2.0 runs when the clock stands at
// 1.9999995.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 20;

// Lists parents before their children. LiveUp relies on this order for its flags, and DestroyNow
// walks the list backwards to free children first.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children()) CollectSubtree(c->object(), out);
}
}  // namespace

Engine* Engine::Current() {
  return g_current;
}

Engine::Engine(EngineOptions options) : options_(options), random_(options.seed) {
  if (g_current) throw ProgrammingError("only one Engine may exist at a time");
  g_current = this;
  // Exists from the start and counts as loaded, so objects can be created before any scene is
  // active.
  persistent_ = std::make_unique<Scene>(0, "DontDestroyOnLoad", Scene::kPersistentIndex);
  persistent_->loaded_ = true;
  // Room for a crowd's strikes: a match's frames then schedule without growing the list.
  scheduled_.reserve(kScheduledCallsReserved);
  dueCalls_.reserve(kScheduledCallsReserved);
}

Engine::~Engine() {
  // Objects first, with their hooks, so that registered instances unregister while the
  // services they use still exist.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    // rootObjects returns a fresh list, so DestroyNow can erase from the scene's own list during
    // this walk.
    for (SceneObject* root : s->rootObjects()) DestroyNow(*root);
  }
  // Destroying a component stops its sequences but leaves their entries in the list; they go here.
  sequences_.clear();
  active_.reset();
  persistent_.reset();
  locals_.clear();
  systems_.clear();
  services_.clear();
  // Cleared last, so that Current still answers while the services are being destroyed.
  g_current = nullptr;
}

// ---------------------------------------------------------------- systems

const char* SystemName(SystemOrder order) {
  switch (order) {
    case SystemOrder::Automation:
      return "Automation";
    case SystemOrder::Autoplay:
      return "Autoplay";
    case SystemOrder::MatchReport:
      return "MatchReport";
    case SystemOrder::Input:
      return "Input";
    case SystemOrder::Ui:
      return "Ui";
    case SystemOrder::Host:
      return "Host";
    case SystemOrder::Physics:
      return "Physics";
    case SystemOrder::Navigation:
      return "Navigation";
    case SystemOrder::Animation:
      return "Animation";
    case SystemOrder::Render:
      return "Render";
    case SystemOrder::ScreenCapture:
      return "ScreenCapture";
    case SystemOrder::Audio:
      return "Audio";
  }
  // Reached for a value outside the enumeration. The string outlives the call, so the returned
  // pointer stays valid until the next such call on the same thread.
  thread_local std::string other;
  other = "system " + std::to_string(static_cast<int>(order));
  return other.c_str();
}

void Engine::CheckSystem(const EngineSystem& system) const {
  const std::vector<SystemOrder> installed = systemOrder();
  auto has = [&installed](SystemOrder o) {
    return std::find(installed.begin(), installed.end(), o) != installed.end();
  };
  const std::string name = SystemName(system.order());
  if (has(system.order())) throw ProgrammingError("the " + name + " system is already installed");
  // Dependencies must already be in the list, so the order of installation matters even though the
  // list is sorted afterwards.
  for (SystemOrder needed : system.dependencies())
    if (!has(needed))
      throw ProgrammingError("the " + name + " system needs the " + SystemName(needed) +
                             " system installed first");
}

void Engine::InsertSystem(EngineSystem& system) {
  // Keeps the list sorted by order value. The frame loop walks it front to back, so this position
  // decides when the system runs within each phase.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), system.order(),
                             [](SystemOrder o, const EngineSystem* s) { return o < s->order(); });
  systems_.insert(at, &system);
}

std::vector<SystemOrder> Engine::systemOrder() const {
  std::vector<SystemOrder> out;
  for (const EngineSystem* s : systems_) out.push_back(s->order());
  return out;
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObjectIn(Scene& scene, std::string name) {
  // The scene owns the object from here on, but it is not live, so templates and scene sources can
  // build a whole hierarchy before LiveUp runs its hooks.
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  objects_.Add(ref);
  ref.scene_ = &scene;
  scene.objects_.push_back(std::move(object));
  return ref;
}

SceneObject& Engine::CreateObject(std::string name) {
  Scene& scene = active_ ? *active_ : *persistent_;
  SceneObject& o = CreateObjectIn(scene, std::move(name));
  LiveUp(o);
  return o;
}

SceneObject& Engine::Instantiate(const Template& tmpl) {
  Scene& scene = active_ ? *active_ : *persistent_;
  SceneObject& root = tmpl.Build(*this, scene);
  LiveUp(root);
  return root;
}

SceneObject& Engine::Instantiate(const Template& tmpl, Vec3 position, Quat rotation) {
  Scene& scene = active_ ? *active_ : *persistent_;
  SceneObject& root = tmpl.Build(*this, scene);
  // Placed before LiveUp, so that the creation and enable hooks already see the final position.
  root.transform().SetPositionAndRotation(position, rotation);
  LiveUp(root);
  return root;
}

SceneObject& CodeTemplate::Build(Engine& engine, Scene& scene) const {
  SceneObject& root = engine.CreateObjectIn(scene, name());
  // The builder works on an object that is not live yet; Instantiate brings up the finished
  // subtree afterwards. Without a builder the result is a bare object.
  if (builder_) builder_(root);
  return root;
}

void Engine::LiveUp(SceneObject& root) {
  std::vector<SceneObject*> all;
  // Collected before any hook runs, so a child that a hook adds is not in this list.
  CollectSubtree(root, all);
  for (SceneObject* o : all) o->live_ = true;
  // Flags first (parents before children), then hooks in the same order.
  for (SceneObject* o : all) {
    const SceneObject* p = o->parent();
    // Each parent's flag is final before its children read it. Under an active root, an inactive
    // child gives false, and its own child gives false too even if that one is active itself.
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
  }
  // The flags are read again for each object, because an earlier hook may have hidden a later
  // object or marked it for destruction.
  for (SceneObject* o : all)
    if (o->activeInHierarchy_ && !o->destroyPending_) o->NotifyActivated();
}

std::vector<SceneObject*> Engine::AllObjects() const {
  std::vector<SceneObject*> out;
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_)
      if (!o->destroyPending_) out.push_back(o.get());
  return out;
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  // The active scene comes first, so the Find functions prefer its objects to persistent ones of
  // the same name.
  if (active_ && active_->loaded_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

SceneObject* Engine::Find(std::string_view name) const {
  // The first match in list order wins, and hidden objects are passed over.
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_)
      if (o->name_ == name && o->activeInHierarchy_ && !o->destroyPending_) return o.get();
  return nullptr;
}

SceneObject* Engine::FindIncludingHidden(std::string_view name) const {
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_)
      if (o->name_ == name && !o->destroyPending_) return o.get();
  return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_)
      if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_)
      if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyPending_) out.push_back(o.get());
  return out;
}

SceneObject* Engine::FindByPath(std::string_view path) const {
  // "Canvas/Panel/Title" splits into the root "Canvas" and the rest "Panel/Title". Without a slash
  // the whole path is the root name.
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* s : loadedScenes())
    for (const auto& o : s->objects_) {
      if (o->parent() || o->name_ != rootName || o->destroyPending_) continue;
      // When this root has no such child, the search goes on, since another root may share the
      // name. Hidden roots are not skipped here, unlike in Find.
      if (SceneObject* found = rest.empty() ? o.get() : o->FindChild(rest)) return found;
    }
  return nullptr;
}

void Engine::RegisterComponent(Component& component, const TypeInfo* type) {
  objects_.Add(component);
  component.type_ = type;
}

// Lends the next unused scratch list, adding one when all are lent. The lists sit behind
// unique_ptr, so a reference already lent stays valid when the outer vector grows. Clearing keeps
// the capacity for reuse.
static std::vector<SceneObject*>& NextObjectList(
    std::vector<std::unique_ptr<std::vector<SceneObject*>>>& lists, size_t& lent) {
  if (lent == lists.size()) lists.push_back(std::make_unique<std::vector<SceneObject*>>());
  std::vector<SceneObject*>& list = *lists[lent++];
  list.clear();
  return list;
}

Engine::BorrowedObjectList::BorrowedObjectList(Engine& engine)
    : engine_(engine), list_(NextObjectList(engine.objectLists_, engine.objectListsLent_)) {}

void Engine::ComponentActivated(Component& c) {
  // A component known to have no work in either frame hook gets no update slot, but it is still
  // queued below for its first-frame hook.
  if (c.idleIn_ != Component::kIdleInFrame) {
    c.updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
  }
  // The flag prevents a second entry when a component is disabled and enabled again before its
  // first frame.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
}

void Engine::ComponentDeactivated(Component& c) {
  if (c.updateSlot_ >= 0) {
    // The slot is emptied, not erased, so that a walk over the list keeps its indices.
    // CompactUpdateList closes the gaps later.
    updateList_[static_cast<size_t>(c.updateSlot_)] = nullptr;
    updateListDirty_ = true;
  }
  c.updateSlot_ = -1;
}

void Engine::ComponentDestroyed(Component& c) {
  // Called from the component's destructor. The update list and the running sequences hold plain
  // pointers to it, so both must let go before the memory is freed.
  ComponentDeactivated(c);
  StopSequences(c);
  CancelScheduled(c, {});
}

void Engine::CompactUpdateList() {
  if (!updateListDirty_) return;
  size_t w = 0;
  for (Component* c : updateList_) {
    if (!c) continue;
    // A slot must equal its index in the list: [A, null, B] becomes [A, B], and the slot of B
    // changes from 2 to 1. The order of the components is kept.
    c->updateSlot_ = static_cast<int>(w);
    updateList_[w++] = c;
  }
  updateList_.resize(w);
  updateListDirty_ = false;
}

void Engine::MarkForDestruction(SceneObject& object) {
  destroyQueue_.emplace_back(&object);
}

void Engine::MarkForDestruction(Component& component) {
  // From now on the component no longer counts as active and gets no frame hooks, although it is
  // freed only in DestroyMarked.
  component.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(&component);
}

void Engine::MoveToPersistent(SceneObject& root) {
  MoveSubtree(root, *persistent_);
}

void Engine::MoveSubtree(SceneObject& root, Scene& to) {
  if (root.scene_ == &to) return;
  std::vector<SceneObject*> all;
  CollectSubtree(root, all);
  for (SceneObject* o : all) {
    Scene* from = o->scene_;
    if (from == &to) continue;
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                           [&](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
    if (it == from->objects_.end()) continue;
    // The owning pointer is moved out before its empty entry is erased, so the object is not freed
    // and keeps its address.
    to.objects_.push_back(std::move(*it));
    from->objects_.erase(it);
    o->scene_ = &to;
  }
}

void Engine::DestroyNow(SceneObject& root) {
  std::vector<SceneObject*> all;
  CollectSubtree(root, all);
  // The whole subtree is marked before the first hook, so Find no longer returns any part of it
  // from inside those hooks.
  for (SceneObject* o : all) o->destroyPending_ = true;
  // Objects that never became live, such as those of a scene whose build failed, are freed without
  // hooks. For live ones, all disable hooks run before the first destroy hook.
  if (root.live_) {
    for (SceneObject* o : all)
      if (o->activeInHierarchy_) o->NotifyDeactivated();
    for (SceneObject* o : all)
      for (size_t i = 0; i < o->components_.size(); ++i) {
        // Looked up by index each time, because a hook may add a component and so move the list's
        // storage.
        Component* c = o->components_[i].get();
        if (c->created_) {
          c->created_ = false;
          c->OnDestroyed();
        }
      }
  }
  // Done while the parent still exists, so that its child list does not keep a pointer to freed
  // memory.
  root.transform_.DetachFromParent();
  // Children before parents, so that no destructor sees a freed parent.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    SceneObject* o = *it;
    Scene* s = o->scene_;
    auto found = std::find_if(s->objects_.begin(), s->objects_.end(),
                              [&](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
    if (found != s->objects_.end()) {
      // Taken out of the scene's list before it is freed, so that destructors never run in the
      // middle of the erase.
      std::unique_ptr<SceneObject> doomed = std::move(*found);
      s->objects_.erase(found);
      doomed.reset();
    }
  }
}

void Engine::DestroyMarked() {
  // Repeats until both queues are empty, because the hooks run here may mark more for destruction.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The batch is moved to a local list, so new marks go into an empty queue and do not disturb
    // this walk.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Ref<Component>& ref : components) {
      Component* c = ref.Get();
      // An entry marked twice, or freed along with its object, no longer resolves.
      if (!c) continue;
      SceneObject& o = c->object();
      if (c->enabledNotified_) {
        // The flags are cleared before their hooks, so that neither hook can run twice.
        c->enabledNotified_ = false;
        ComponentDeactivated(*c);
        c->OnDisabled();
      }
      if (c->created_) {
        c->created_ = false;
        c->OnDestroyed();
      }
      std::erase_if(o.components_,
                    [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Ref<SceneObject>& ref : objects)
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
  }
}

// ---------------------------------------------------------------- calls by name

bool Engine::Invoke(Component& target, std::string_view method, const Value& arg) {
  const MethodInfo* m = target.type() ? target.type()->FindMethod(method) : nullptr;
  if (!m) {
    log_.Write("call dropped: " + std::string(target.type() ? target.type()->name() : "component") +
               " has no method '" + std::string(method) + "'");
    return false;
  }
  // A method without parameters accepts any argument and ignores it; otherwise the kind must match
  // exactly. A mismatch is logged and returns false, it does not throw.
  if (m->arg != ArgKind::None && arg.kind() != m->arg) {
    log_.Write("call dropped: " + target.type()->name() + "." + m->name + " takes " +
               ArgKindName(m->arg) + ", got " + ArgKindName(arg.kind()));
    return false;
  }
  m->invoke(target, arg);
  return true;
}

bool Engine::Deliver(const Message& message) {
  SceneObject* o = Find(message.object);
  if (!o) {
    log_.Write("message dropped: no active object named '" + message.object + "' for '" +
               message.method + "'");
    return false;
  }
  bool delivered = false;
  // Handles are collected first, because a handler may add components or destroy some that are
  // still waiting for their turn.
  std::vector<Ref<Component>> targets;
  for (const auto& c : o->components_) targets.emplace_back(c.get());
  for (Ref<Component>& ref : targets) {
    Component* c = ref.Get();
    if (!c || !c->type()) continue;
    const MethodInfo* m = c->type()->FindMethod(message.method);
    // The message value is passed as a string, so only methods that take a string or nothing
    // qualify.
    if (!m || (m->arg != ArgKind::None && m->arg != ArgKind::String)) continue;
    // Set before the call: a handler that throws is logged but still counts as delivered, and the
    // remaining components still get the message.
    delivered = true;
    try {
      m->invoke(*c, Value(message.value));
    } catch (const std::exception& e) {
      log_.Write("message handler " + c->type()->name() + "." + m->name + " failed: " + e.what());
    }
  }
  if (!delivered)
    log_.Write("message dropped: '" + message.object + "' has no handler '" + message.method + "'");
  return delivered;
}

void Engine::PostMessage(Message message) {
  // The inbox is the part shared between threads. A posted message waits for the start of a frame,
  // when the handlers run on the engine's thread.
  std::lock_guard lock(inboxMutex_);
  inbox_.push_back(std::move(message));
}

void Engine::DeliverQueuedMessages() {
  {
    // Held just for the swap, so a handler may post a message without deadlock; that message waits
    // for the next frame. Both vectors keep their memory.
    std::lock_guard lock(inboxMutex_);
    if (inbox_.empty()) return;
    delivering_.swap(inbox_);
  }
  for (const Message& m : delivering_) Deliver(m);
  delivering_.clear();
}

void Engine::Schedule(Component& c, std::string_view method, float delay) {
  // The name is checked now, so a wrong one fails where it is scheduled and not when it falls due.
  const MethodInfo* m = c.type() ? c.type()->FindMethod(method) : nullptr;
  if (!m || m->arg != ArgKind::None)
    throw ProgrammingError("cannot schedule '" + std::string(method) + "': " +
                           (c.type() ? c.type()->name() : std::string("unregistered component")) +
                           " registers no such method without arguments");
  // A negative delay counts as zero. With zero, a call scheduled from an every-frame hook still
  // runs in the same frame, as due calls come after those hooks. The growing order number settles
  // ties.
  scheduled_.push_back({Ref<Component>(&c), std::string(method), time_.time + std::max(0.0f, delay),
                        ++scheduleOrder_});
  ++c.pendingCalls_;
}

void Engine::CancelScheduled(Component& c, std::string_view method) {
  // Entries whose target is gone are dropped along the way. An empty name matches all calls of the
  // component, and each removal lowers its count, which IsScheduled trusts without a scan.
  std::erase_if(scheduled_, [&](const ScheduledCall& s) {
    Component* t = s.target.Get();
    if (!t) return true;
    if (t != &c || !(method.empty() || s.method == method)) return false;
    --c.pendingCalls_;
    return true;
  });
}

bool Engine::IsScheduled(const Component& c, std::string_view method) const {
  if (c.pendingCalls_ == 0) return false;
  if (method.empty()) return true;  // asked every frame by many components: no scan
  return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledCall& s) {
    return s.target.Get() == &c && s.method == method;
  });
}

void Engine::RunDueCalls() {
  // One pass splits the due calls off (into memory kept from frame to frame); the rest
  // keep their order. Calls scheduled by the calls run here wait for a later frame.
  std::vector<ScheduledCall>& due = dueCalls_;
  due.clear();
  auto kept = scheduled_.begin();
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
    if (it->due <= time_.time + kTimeEpsilon) {
      // Counted down before the call runs, so the method itself sees its own call as no longer
      // scheduled and may schedule it again.
      if (Component* c = it->target.Get()) --c->pendingCalls_;
      due.push_back(std::move(*it));
    } else {
      if (kept != it) *kept = std::move(*it);
      ++kept;
    }
  }
  scheduled_.erase(kept, scheduled_.end());
  if (due.empty()) return;
  // Orders are unique, so this is a total order (and stable_sort's buffer is not needed).
  std::sort(due.begin(), due.end(), [](const ScheduledCall& a, const ScheduledCall& b) {
    // Earlier due times go first, and equal ones run in the order they were scheduled: orders 7
    // and 9, both due at 1.0, run as 7, then 9.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (ScheduledCall& call : due) {
    Component* c = call.target.Get();
    // An earlier call in this batch may have destroyed the target or marked it.
    if (!c || c->destroyPending_) continue;
    Invoke(*c, call.method);
  }
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return;
  if (!owner.object_ || !owner.object().activeInHierarchy()) {
    log_.Write("sequence not started: " + owner.object().name() + " is inactive");
    return;
  }
  // Listed before its first step, so that the sequence can already be counted or stopped from
  // inside that step. The entry is behind a unique_ptr, so its address holds if the list grows
  // meanwhile.
  sequences_.push_back(
      std::make_unique<RunningSequence>(RunningSequence{&owner, std::move(sequence)}));
  RunningSequence* rs = sequences_.back().get();
  if (!Step(*rs)) {
    // Found again by pointer, because the step may have added other sequences behind this one.
    std::erase_if(sequences_,
                  [&](const std::unique_ptr<RunningSequence>& p) { return p.get() == rs; });
  }
}

bool Engine::Step(RunningSequence& rs) {
  RunningSequence* outer = runningNow_;  // a sequence may start another one
  runningNow_ = &rs;
  rs.sequence.Resume();
  runningNow_ = outer;
  // An exception inside the sequence is kept in its promise. It is taken out and rethrown here to
  // read its text, so that it ends this sequence and not the frame.
  if (auto err = rs.sequence.promise().error) {
    rs.sequence.promise().error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      log_.Write("sequence of " + rs.owner->object().name() + " failed: " + e.what());
    }
    return false;
  }
  if (rs.stopped || rs.sequence.done()) return false;
  // Armed after the sequence suspends, so the time is measured from the point where it began to
  // wait.
  ArmWait(rs.sequence.promise().wait);
  return true;
}

void Engine::ArmWait(SequenceWait& wait) const {
  wait.frame = time_.frameCount;
  if (wait.kind == SequenceWait::Kind::ScaledSeconds) wait.due = time_.time + wait.seconds;
  if (wait.kind == SequenceWait::Kind::RealSeconds)
    wait.due = time_.realtimeSinceStartup + wait.seconds;
  wait.armed = true;
}

bool Engine::WaitOver(SequenceWait& wait, bool endOfFrame) const {
  using K = SequenceWait::Kind;
  // Such a wait ends in the end-of-frame pass, even in the frame that armed it.
  if (wait.kind == K::EndOfFrame) return endOfFrame;
  // Other waits last at least until the next frame: one armed in frame 10 can end in frame 11 at
  // the earliest, even with zero seconds.
  if (endOfFrame || time_.frameCount <= wait.frame) return false;
  switch (wait.kind) {
    case K::NextFrame:
      return true;
    case K::ScaledSeconds:
      return time_.time + kTimeEpsilon >= wait.due;
    case K::RealSeconds:
      return time_.realtimeSinceStartup + kTimeEpsilon >= wait.due;
    case K::Until:
      // A missing condition counts as met, so the sequence does not wait forever.
      return !wait.condition || wait.condition();
    default:
      return true;
  }
}

void Engine::RunSequences(bool endOfFrame) {
  const size_t count = sequences_.size();  // sequences started now wait for their turn
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    RunningSequence& rs = *sequences_[i];
    if (rs.stopped) continue;
    if (!WaitOver(rs.sequence.promise().wait, endOfFrame)) continue;
    // Finished entries are only marked during the walk and erased after it, so that the indices
    // stay valid.
    if (!Step(rs)) rs.stopped = true;
  }
  std::erase_if(sequences_, [](const std::unique_ptr<RunningSequence>& p) { return p->stopped; });
}

void Engine::StopSequences(Component& owner) {
  for (auto& p : sequences_) {
    if (p->owner != &owner || p->stopped) continue;
    p->stopped = true;
    // The running one is freed after it suspends: its frame is still on the stack.
    if (p.get() != runningNow_) p->sequence.Reset();
  }
  // Frames of stopped sequences are gone; entries are dropped after the current walk.
}

int Engine::CountSequences(const Component& owner) const {
  return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(), [&](const auto& p) {
    return p->owner == &owner && !p->stopped;
  }));
}

// ---------------------------------------------------------------- frames

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame(options_.fixedFrameDt);
}

void Engine::RunSeconds(double seconds) {
  // Rounds up to whole frames, less a tiny margin for division error: 60.0000000001 gives 60
  // frames, while 2.5 gives 3.
  const int frames = static_cast<int>(std::ceil(seconds / options_.fixedFrameDt - 1e-9));
  RunFrames(frames);
}

void Engine::RunFrame(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  ++time_.frameCount;
  time_.realtimeSinceStartup += realSeconds;
  // The real-time clock takes the full duration but the game's delta is capped, so after a long
  // stall the game falls behind real time instead of jumping ahead.
  time_.unscaledDeltaTime =
      static_cast<float>(std::min<double>(realSeconds, Time::kMaximumDeltaTime));
  // At a time scale of 0.5, a frame of 0.02 seconds moves game time by 0.01. At zero, scaled waits
  // and scheduled calls stand still while real-time waits go on.
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad += time_.deltaTime;

  DeliverQueuedMessages();
  for (EngineSystem* s : systems_) s->BeginFrame();
  // Fixed steps come before the component hooks, so those hooks see this frame's results of the
  // steps.
  RunFixedSteps();
  RunFirstFrameHooks();
  RunEveryFrameHooks(false);
  for (EngineSystem* s : systems_) s->AfterUpdate();
  RunDueCalls();
  RunSequences(false);
  RunEveryFrameHooks(true);
  for (EngineSystem* s : systems_) s->Render();
  RunSequences(true);
  for (EngineSystem* s : systems_) s->EndOfFrame();
  // Destruction and scene changes wait until the hooks, sequences and systems are done with the
  // frame, so their walks do not meet freed objects.
  DestroyMarked();
  ProcessSceneLoads();
  CompactUpdateList();
}

void Engine::RunFixedSteps() {
  // Time that does not fill a step is carried over: a frame worth 2.5 steps runs two and leaves
  // half a step for the next frame.
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-7 >= Time::kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    // Components that read the time during a step get the step's length; the frame's own delta is
    // put back afterwards.
    time_.deltaTime = Time::kFixedDeltaTime;
    for (EngineSystem* s : systems_) s->FixedStep(Time::kFixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // At the cap the remaining backlog is dropped, so that one slow frame does not burden the frames
  // after it.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
}

void Engine::RunFirstFrameHooks() {
  // Components activated by these hooks enter the emptied queue and start on the next frame.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (Ref<Component>& ref : queue) {
    Component* c = ref.Get();
    if (!c) continue;
    // Cleared before the active test, so a component that is disabled right now is queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnFirstFrame();
  }
}

void Engine::RunEveryFrameHooks(bool after) {
  // Components activated during the walk are appended past this count and wait for a later pass.
  const size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (!c || !c->started_ || c->destroyPending_) continue;
    if (after)
      c->OnAfterFrame();
    else
      c->OnEveryFrame();
    // Both hooks seen to be the base's: nothing to call in later frames. (A hook may have
    // deactivated the component meanwhile, which cleared its slot already.)
    if (updateList_[i] == c && c->idleIn_ == Component::kIdleInFrame) {
      updateList_[i] = nullptr;
      c->updateSlot_ = -1;
      updateListDirty_ = true;
    }
  }
}

// ---------------------------------------------------------------- scenes

std::string Engine::ResolveSceneName(const std::string& nameOrIndex) const {
  if (!source_) throw std::runtime_error("no scene source");
  // Text made only of digits is read as a build index, so "3" means the scene at index 3 and never
  // a scene named "3".
  if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(), ::isdigit)) {
    int index = -1;
    const char* end = nameOrIndex.data() + nameOrIndex.size();
    if (std::from_chars(nameOrIndex.data(), end, index).ptr != end)
      index = -1;  // beyond int: no such scene
    const std::string name = source_->SceneName(index);
    if (name.empty()) throw std::runtime_error("no scene at build index " + nameOrIndex);
    return name;
  }
  if (source_->BuildIndexOf(nameOrIndex) < 0)
    throw std::runtime_error("scene '" + nameOrIndex + "' is not in the build list");
  return nameOrIndex;
}

std::unique_ptr<Scene> Engine::BuildSceneStaged(const std::string& name) {
  // The scene is built aside while the current one stays active. Its objects are not live until
  // Activate brings them up.
  auto scene = std::make_unique<Scene>(nextSceneId_++, name, source_->BuildIndexOf(name));
  try {
    source_->BuildScene(name, *this, *scene);
  } catch (...) {
    // Nothing of the failed scene ran a hook; drop it quietly and report.
    for (SceneObject* root : scene->rootObjects()) DestroyNow(*root);
    throw;
  }
  return scene;
}

void Engine::LoadSceneNow(const std::string& nameOrIndex) {
  // The lookup and the build finish before Activate begins, so an exception from either leaves the
  // current scene in place.
  Activate(BuildSceneStaged(ResolveSceneName(nameOrIndex)));
}

void Engine::LoadScene(const std::string& name) {
  // There is one slot, so a later request in the same frame replaces the earlier one.
  pendingLoad_ = name;
}

void Engine::LoadScene(int buildIndex) {
  // ResolveSceneName turns the digits back into an index. A negative index is not all digits, so
  // it is looked up as a name.
  pendingLoad_ = std::to_string(buildIndex);
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncLoad>();
  op->sceneName_ = name;
  op->startedReal = time_.realtimeSinceStartup;
  asyncLoads_.push_back(op);
  return op;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
  return LoadSceneAsync(std::to_string(buildIndex));
}

void Engine::ProcessSceneLoads() {
  if (pendingLoad_) {
    const std::string request = *pendingLoad_;
    // Cleared before loading, so that a request made by the new scene's hooks is kept for the next
    // frame.
    pendingLoad_.reset();
    try {
      LoadSceneNow(request);
    } catch (const std::exception& e) {
      log_.Write("scene load failed: " + std::string(e.what()));
    }
  }
  bool activated = false;
  for (auto& op : asyncLoads_) {
    if (op->done_) continue;
    if (!op->staged) {
      const double elapsed = time_.realtimeSinceStartup - op->startedReal;
      if (simulatedLoadSeconds_ > 0 && elapsed + kTimeEpsilon < simulatedLoadSeconds_) {
        // With two simulated seconds and one elapsed, progress is 0.9 * 1 / 2 = 0.45.
        op->progress_ = static_cast<float>(0.9 * elapsed / simulatedLoadSeconds_);
        continue;
      }
      try {
        op->staged = BuildSceneStaged(ResolveSceneName(op->sceneName_));
        // Built but not shown: progress stays at 0.9 until activation is allowed.
        op->progress_ = 0.9f;
      } catch (const std::exception& e) {
        log_.Write("scene load failed: " + std::string(e.what()));
        op->failed_ = true;
        // A failed load also counts as done, so a caller that polls for completion does not wait
        // forever.
        op->done_ = true;
        continue;
      }
    }
    // At most one staged scene is activated per pass; another that is ready stays staged until a
    // later frame.
    if (op->allowSceneActivation && !activated) {
      activated = true;
      Activate(std::move(op->staged));
      op->progress_ = 1;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](const std::shared_ptr<AsyncLoad>& op) { return op->done_; });
}

void Engine::Activate(std::unique_ptr<Scene> scene) {
  // Moving the pointer out leaves no active scene while the old one is destroyed, so objects that
  // its hooks create go to the persistent scene.
  if (std::unique_ptr<Scene> old = std::move(active_)) {
    for (SceneObject* root : old->rootObjects()) DestroyNow(*root);
    old->loaded_ = false;
    for (EngineSystem* s : systems_) s->SceneUnloaded(*old);
  }
  active_ = std::move(scene);
  active_->loaded_ = true;
  time_.timeSinceLevelLoad = 0;
  // Systems hear of the new scene before any hook of its objects runs.
  for (EngineSystem* s : systems_) s->SceneActivating(*active_);
  Scene* activated = active_.get();
  // Each root is brought up with its hooks before the next one becomes live.
  for (SceneObject* root : activated->rootObjects()) LiveUp(*root);
  if (active_.get() == activated) sceneLoaded.Raise(*activated);
}

std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_)
    if (!o->parent()) roots.push_back(o.get());
  return roots;
}

}  // namespace engine

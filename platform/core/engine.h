#pragma once
// The engine: scenes and objects, the frame loop, clocks, scheduled calls, sequences,
// named messages, the random generator, the log and the registered subsystems.
//
// Frame order (RunFrame):
//   1. named messages queued from other threads (host answers)
//   2. systems' BeginFrame (input events, automation commands)
//   3. fixed physics steps of 0.02 s of scaled time (systems' FixedStep; contacts)
//   4. first-frame hooks    5. every-frame hooks    6. systems' AfterUpdate (navigation)
//   7. scheduled calls and sequences that are due   8. after-every-frame hooks
//   9. systems' Render      10. end-of-frame sequences, systems' EndOfFrame (captures)
//  11. destruction of objects marked for it        12. pending scene load / activation
// Within a step, systems run in the order of platform/core/system_order.h.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/core/system_order.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"

namespace engine {

// A mistake in the calling code (not in content or input): thrown in every build.
class ProgrammingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Where scenes come from (the content library implements it).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  virtual std::string SceneName(int buildIndex) const = 0;    // "" when out of range
  virtual int BuildIndexOf(std::string_view name) const = 0;  // -1 when not in the build
  // Builds the scene's objects into `scene` without running hooks; throws on bad content.
  virtual void BuildScene(const std::string& name, Engine& engine, Scene& scene) = 0;
};

// A subsystem that takes part in the frame (physics, navigation, input, rendering...).
// Its place among the others comes from the table in platform/core/system_order.h.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual SystemOrder order() const = 0;
  // Systems that must be installed before this one.
  virtual std::vector<SystemOrder> dependencies() const { return {}; }
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterUpdate() {}
  virtual void Render() {}
  virtual void EndOfFrame() {}
  // A scene has been built and is about to run its objects' hooks (build world data here).
  virtual void SceneActivating(Scene& /*scene*/) {}
  // A scene's objects have all been destroyed.
  virtual void SceneUnloaded(Scene& /*scene*/) {}
};

struct Message {
  std::string object;
  std::string method;
  std::string value;
};

struct EngineOptions {
  bool headless = true;
  float fixedFrameDt = 1.0f / 60.0f;  // the simulated frame time in headless mode
  uint64_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, for the framework's static operations that the host and the
  // game call without an object at hand. Exactly one engine exists at a time.
  static Engine* Current();

  const EngineOptions& options() const { return options_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  TypeRegistry& types() { return types_; }
  ObjectTable& objects() { return objects_; }
  const Time& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h) { screenWidth_ = w, screenHeight_ = h; }

  // ---- subsystems and services, one instance per type ----
  // A system joins the frame at its place in the order table; installing one whose
  // dependencies are missing, a second service of a type, or a second system with the
  // same order value throws ProgrammingError.
  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    T& ref = *service;
    if (services_.count(typeid(T)))
      throw ProgrammingError(std::string("a service of this type is already installed: ") +
                             typeid(T).name());
    if constexpr (std::is_base_of_v<EngineSystem, T>) CheckSystem(ref);
    services_[typeid(T)] =
        std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
    if constexpr (std::is_base_of_v<EngineSystem, T>) InsertSystem(ref);
    return ref;
  }
  template <class T>
  T* Service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // ---- state of the run, per engine ----
  // What a class keeps for the whole run (its registered instance, the handlers of a
  // static event, a pending reward): one T per engine and key, made on first use and
  // destroyed with the engine right after its objects, so a new engine starts clean.
  // Main thread only. platform/core/single_instance.h builds the static faces on it.
  template <class T>
  T& Local(const void* key = nullptr) {
    std::shared_ptr<void>& slot = locals_[{std::type_index(typeid(T)), key}];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindLocal(const void* key = nullptr) const {
    auto it = locals_.find({std::type_index(typeid(T)), key});
    return it == locals_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // True on the thread that made the engine, the one that runs its frames.
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // The installed systems' order values, as the frame calls them.
  std::vector<SystemOrder> systemOrder() const;

  // ---- frames ----
  // Runs one frame; `realSeconds` is the real time since the last frame (headless
  // callers pass options().fixedFrameDt).
  void RunFrame(double realSeconds);
  void RunFrames(int count);  // headless helper: `count` frames of the fixed step
  void RunSeconds(double seconds);
  uint64_t frameCount() const { return time_.frameCount; }

  // ---- scenes ----
  void SetSceneSource(SceneSource* source) { source_ = source; }
  SceneSource* sceneSource() const { return source_; }
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> loadedScenes() const;
  // Loads and activates at once (start-up, tests). Throws on bad content, leaving the
  // running scene as it was.
  void LoadSceneNow(const std::string& nameOrIndex);
  // Replaces the active scene at the end of this frame; a failed load is logged and
  // leaves the running scene as it was.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  // Simulated build time of every asynchronous load (real seconds), so that progress
  // can be watched; 0 builds in the first frame.
  void SetSimulatedLoadSeconds(double seconds) { simulatedLoadSeconds_ = seconds; }
  // Raised after a scene was activated and its objects ran their created/enabled hooks.
  Event<Scene&> sceneLoaded;

  // ---- objects ----
  // For content builders: a new object in `scene` whose hooks do not run until the scene
  // is activated (or Instantiate brings it to life).
  SceneObject& CreateObjectIn(Scene& scene, std::string name);
  // A new empty object in the active scene (the persistent scene when none is active).
  SceneObject& CreateObject(std::string name);
  // Builds a copy of a template in the active scene and runs its hooks.
  SceneObject& Instantiate(const Template& tmpl);
  SceneObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation);
  // Every object of every loaded scene, hidden ones included, in scene order.
  std::vector<SceneObject*> AllObjects() const;
  // The first object with this name that is active in the hierarchy.
  SceneObject* Find(std::string_view name) const;
  // Also hidden ones.
  SceneObject* FindIncludingHidden(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // An object by path from its root ("Canvas/Panel/Button"), hidden ones included.
  SceneObject* FindByPath(std::string_view path) const;

  // ---- calls by name and messages ----
  // Invokes a registered method; false (and a log line) when the type has none.
  bool Invoke(Component& target, std::string_view method, const Value& arg = {});
  // Delivers at once to every component of the named object registering the method.
  bool Deliver(const Message& message);
  // Thread-safe: queued and delivered at the start of the next frame.
  void PostMessage(Message message);

 private:
  friend class Component;
  friend class SceneObject;
  friend class CodeTemplate;

  struct ScheduledCall {
    Ref<Component> target;
    std::string method;
    double due;
    uint64_t order;
  };
  struct RunningSequence {
    Component* owner;
    Sequence sequence;
    bool stopped = false;
  };

  // Lifecycle plumbing used by SceneObject and Component.
  void RegisterObject(SceneObject& object, Scene& scene);
  void RegisterComponent(Component& component, const TypeInfo* type);
  void ComponentActivated(Component& c);
  void ComponentDeactivated(Component& c);
  void ComponentDestroyed(Component& c);
  void MarkForDestruction(SceneObject& object);
  void MarkForDestruction(Component& component);
  void MoveToPersistent(SceneObject& root);
  void MoveSubtree(SceneObject& root, Scene& to);

  void StartSequence(Component& owner, Sequence sequence);
  void StopSequences(Component& owner);
  int CountSequences(const Component& owner) const;
  bool Step(RunningSequence& rs);  // resumes once; false when finished
  bool WaitOver(SequenceWait& wait, bool endOfFrame) const;
  void ArmWait(SequenceWait& wait) const;

  void Schedule(Component& c, std::string_view method, float delay);
  void CancelScheduled(Component& c, std::string_view method);
  bool IsScheduled(const Component& c, std::string_view method) const;

  void CheckSystem(const EngineSystem& system) const;
  void InsertSystem(EngineSystem& system);

  void DeliverQueuedMessages();
  void RunFixedSteps();
  void RunFirstFrameHooks();
  void RunEveryFrameHooks(bool after);
  void RunDueCalls();
  void RunSequences(bool endOfFrame);
  void DestroyMarked();
  void DestroyNow(SceneObject& root);
  void ProcessSceneLoads();
  std::unique_ptr<Scene> BuildSceneStaged(const std::string& name);
  void Activate(std::unique_ptr<Scene> scene);
  void LiveUp(SceneObject& root);
  std::string ResolveSceneName(const std::string& nameOrIndex) const;
  void CompactUpdateList();

  // Working lists of scene objects lent out for the span of one call and handed back in
  // the order they were taken (calls nest: an activation hook may show another object).
  // Showing and hiding objects is part of a steady frame, so their lists keep their memory.
  class BorrowedObjectList {
   public:
    explicit BorrowedObjectList(Engine& engine);
    ~BorrowedObjectList() { --engine_.objectListsLent_; }
    BorrowedObjectList(const BorrowedObjectList&) = delete;
    BorrowedObjectList& operator=(const BorrowedObjectList&) = delete;
    std::vector<SceneObject*>& operator*() { return list_; }
    std::vector<SceneObject*>* operator->() { return &list_; }

   private:
    Engine& engine_;
    std::vector<SceneObject*>& list_;
  };

  EngineOptions options_;
  Log log_;
  Random random_;
  TypeRegistry types_;
  ObjectTable objects_;
  Time time_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  double fixedAccumulator_ = 0;

  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  struct LocalKeyHash {
    size_t operator()(const std::pair<std::type_index, const void*>& k) const {
      return k.first.hash_code() ^ (std::hash<const void*>()(k.second) * 31);
    }
  };
  std::unordered_map<std::pair<std::type_index, const void*>, std::shared_ptr<void>, LocalKeyHash>
      locals_;
  const std::thread::id mainThread_ = std::this_thread::get_id();
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<std::vector<SceneObject*>>> objectLists_;
  size_t objectListsLent_ = 0;

  SceneSource* source_ = nullptr;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  int nextSceneId_ = 1;
  std::optional<std::string> pendingLoad_;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
  double simulatedLoadSeconds_ = 0;

  std::vector<Component*> updateList_;
  bool updateListDirty_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<ScheduledCall> scheduled_;
  std::vector<ScheduledCall> dueCalls_;  // this frame's due calls while they run
  static constexpr size_t kScheduledCallsReserved = 256;
  uint64_t scheduleOrder_ = 0;
  std::vector<std::unique_ptr<RunningSequence>> sequences_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;

  RunningSequence* runningNow_ = nullptr;
  std::mutex inboxMutex_;
  std::deque<Message> inbox_;
  std::deque<Message> delivering_;  // the batch being delivered; kept for its memory
};

}  // namespace engine

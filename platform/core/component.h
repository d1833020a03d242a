#pragma once
// Behaviour attached to a scene object. The engine calls the hooks below; the written
// order is in docs/ARCHITECTURE.md and pinned by tests/core/lifecycle_test.cpp:
//
//   created      once, when the object is first active in the hierarchy (or when the
//                component is added to an active object)
//   enabled      each time the component becomes enabled on an active object
//   first frame  once, before the first every-frame hook, on the first frame on which it
//                is active (a component enabled during a frame starts on the next one)
//   every frame / after every frame
//   contact begin / stay / end, trigger enter   from the fixed physics steps
//   disabled     each time it stops being enabled on an active object
//   destroyed    once, when it (or its object) is destroyed, if created ran

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;
class Log;
struct Time;

// What the physics world reports to both objects of a contact or trigger entry.
struct Contact {
  SceneObject* other = nullptr;     // the other object
  Object* otherCollider = nullptr;  // the other collider component
  Object* ownCollider = nullptr;    // this object's collider component
  Vec3 point{0};
  Vec3 normal{0};
};

enum class ContactEvent { Begin, Stay, End, TriggerEnter };

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  Log& log() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Calls a method registered for this type by name after `delay` seconds of scaled
  // time. Scheduling a name the type did not register throws ProgrammingError.
  void Schedule(std::string_view method, float delay);
  void CancelScheduled(std::string_view method);
  void CancelAllScheduled();
  bool IsAnyScheduled() const;
  bool IsScheduled(std::string_view method) const;

  // Starts a timed sequence owned by this component; it runs at once up to its first wait.
  void StartSequence(Sequence sequence);
  void StopAllSequences();
  int runningSequences() const;

  // Convenience: one line to the engine log.
  void LogLine(std::string_view line) const;

  // For the physics world: runs the contact or trigger hook of every component of `object`
  // that is enabled on an active object when its turn comes, so that a hook that hides the
  // object or disables a component stops the rest.
  static void DispatchContact(SceneObject& object, ContactEvent event, const Contact& contact);
  // Whether some component of `object` may want this kind of report: false once every
  // enabled component of it is known not to override the hooks (the physics world then
  // spends no narrow-phase test on a pair whose two objects want nothing).
  static bool MayListen(const SceneObject& object, bool trigger);

 protected:
  Component() = default;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  // The base versions note that the component has no work in that hook: once both are
  // known empty the engine drops it from the frame's list (most parts of a level and of
  // an enemy's figure are such components).
  virtual void OnEveryFrame() { idleIn_ |= kIdleEveryFrame; }
  virtual void OnAfterFrame() { idleIn_ |= kIdleAfterFrame; }
  // The base versions note that the component does not listen (see MayListen).
  virtual void OnContactBegin(const Contact&) { deafTo_ |= kDeafToBegin; }
  virtual void OnContactStay(const Contact&) { deafTo_ |= kDeafToStay; }
  virtual void OnContactEnd(const Contact&) { deafTo_ |= kDeafToEnd; }
  virtual void OnTriggerEnter(const Contact&) { deafTo_ |= kDeafToTrigger; }
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}

 private:
  friend class SceneObject;
  friend class Engine;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnabled ran and OnDisabled has not yet
  bool startQueued_ = false;
  bool destroyPending_ = false;
  int updateSlot_ = -1;   // index in the engine's update list while enabled
  int pendingCalls_ = 0;  // scheduled calls not yet run or cancelled

  // Contact hooks found not to be overridden, learnt at their first call. Until then a
  // component counts as listening.
  static constexpr uint8_t kDeafToBegin = 1, kDeafToStay = 2, kDeafToEnd = 4, kDeafToTrigger = 8;
  static constexpr uint8_t kDeafToContacts = kDeafToBegin | kDeafToStay | kDeafToEnd;
  uint8_t deafTo_ = 0;
  // Frame hooks found not to be overridden, learnt the same way.
  static constexpr uint8_t kIdleEveryFrame = 1, kIdleAfterFrame = 2;
  static constexpr uint8_t kIdleInFrame = kIdleEveryFrame | kIdleAfterFrame;
  uint8_t idleIn_ = 0;
};

}  // namespace engine

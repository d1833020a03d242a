#pragma once
// Single registered instances and static events whose state belongs to the engine.
//
// The rule for framework managers: the first component of its type registers itself,
// a later copy destroys its own scene object, the registered one is released when it is
// destroyed. The registration and every other piece of state the type offers through
// static operations (its events, a pending reward, a counter) live in the engine
// (Engine::Local), so tearing down an engine leaves nothing behind and a test's next
// engine starts clean with no reset by hand.
//
//   class QV_BgmManager final : public engine::Component {
//    public:
//     static QV_BgmManager* Instance() { return Registration::Get(); }
//     static inline const engine::EngineEvent<> BGM_ON;  // raised and added to statically
//    protected:
//     void OnCreated() override {
//       if (!Registration::Claim(*this)) return;  // a copy: its object is on its way out
//       object().KeepAlive();
//     }
//     void OnDestroyed() override { Registration::Release(*this); }
//    private:
//     using Registration = engine::SingleInstance<QV_BgmManager>;
//   };

#include <cstddef>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace engine {

template <class T>
class SingleInstance {
 public:
  // The running engine's registered instance; null when there is none (or no engine).
  static T* Get() {
    Engine* e = Engine::Current();
    return e ? Of(*e) : nullptr;
  }
  static T* Of(const Engine& engine) {
    const Slot* slot = engine.FindLocal<Slot>();
    return slot ? slot->instance : nullptr;
  }
  // Registers `self` when nothing is registered and answers true (also when `self` is
  // the registered one already). A copy marks its own scene object for destruction and
  // answers false.
  static bool Claim(T& self) {
    Slot& slot = self.engine().template Local<Slot>();
    if (!slot.instance) slot.instance = &self;
    if (slot.instance == &self) return true;
    self.object().Destroy();
    return false;
  }
  // Ends the registration if `self` holds it; true when it did.
  static bool Release(T& self) {
    Slot* slot = self.engine().template FindLocal<Slot>();
    if (!slot || slot->instance != &self) return false;
    slot->instance = nullptr;
    return true;
  }
  static bool IsRegistered(const T& self) { return Of(self.engine()) == &self; }

 private:
  struct Slot {
    T* instance = nullptr;
  };
};

// A static multicast event whose handlers belong to the running engine: the face of
// Event, reached with no object at hand. Without an engine nothing is added or raised.
template <class... Args>
class EngineEvent {
 public:
  using Handler = typename Event<Args...>::Handler;

  EventHandle Add(Handler handler) const {
    Event<Args...>* e = Resolve(true);
    return e ? e->Add(std::move(handler)) : EventHandle{};
  }
  void Remove(EventHandle& handle) const {
    if (Event<Args...>* e = Resolve(false))
      e->Remove(handle);
    else
      handle = {};
  }
  void Raise(Args... args) const {
    if (Event<Args...>* e = Resolve(false)) e->Raise(args...);
  }
  size_t size() const {
    const Event<Args...>* e = Resolve(false);
    return e ? e->size() : 0;
  }

 private:
  Event<Args...>* Resolve(bool make) const {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    return make ? &engine->Local<Event<Args...>>(this) : engine->FindLocal<Event<Args...>>(this);
  }
};

}  // namespace engine

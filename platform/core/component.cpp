/*
 * Gives a component access to its engine and turns changes of its enabled flag into hooks. Timed
 * calls and sequences are kept by the engine and are only forwarded from here. Contact reports
 * arrive through the two static functions, which walk the components of an object.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace engine {

Component::~Component() {
  // A component that was never attached has no engine to tell. Otherwise the engine drops its
  // update slot, sequences and scheduled calls here.
  if (object_) object_->engine().ComponentDestroyed(*this);
}

Transform& Component::transform() const {
  return object_->transform();
}
Engine& Component::engine() const {
  return object_->engine();
}
Log& Component::log() const {
  return object_->engine().log();
}
const Time& Component::time() const {
  return object_->engine().time();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an object that is not live or not active, or before creation, only the flag changes and no
  // hook runs.
  if (!object_ || !object_->live() || !object_->activeInHierarchy() || !created_) return;
  if (enabled && !enabledNotified_) {
    // Set before the hook, so that an OnEnabled that calls SetEnabled(false) still gets its
    // OnDisabled.
    enabledNotified_ = true;
    engine().ComponentActivated(*this);
    OnEnabled();
  } else if (!enabled && enabledNotified_) {
    enabledNotified_ = false;
    engine().ComponentDeactivated(*this);
    OnDisabled();
  }
}

void Component::Schedule(std::string_view method, float delay) {
  engine().Schedule(*this, method, delay);
}
void Component::CancelScheduled(std::string_view method) {
  // To the engine an empty name means every call of the component, so it is stopped here.
  if (!method.empty()) engine().CancelScheduled(*this, method);
}
void Component::CancelAllScheduled() {
  engine().CancelScheduled(*this, {});
}
bool Component::IsAnyScheduled() const {
  return engine().IsScheduled(*this, {});
}
bool Component::IsScheduled(std::string_view method) const {
  return !method.empty() && engine().IsScheduled(*this, method);
}

void Component::StartSequence(Sequence sequence) {
  engine().StartSequence(*this, std::move(sequence));
}
void Component::StopAllSequences() {
  engine().StopSequences(*this);
}
int Component::runningSequences() const {
  return engine().CountSequences(*this);
}

void Component::LogLine(std::string_view line) const {
  log().Write(line);
}

void Component::DispatchContact(SceneObject& object, ContactEvent event, const Contact& contact) {
  // Components are only removed with their object, at the end of the frame, so indices
  // stay valid; one that a hook adds waits for the next report.
  const auto& components = object.components();
  const size_t count = components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components[i].get();
    if (!c->created_ || !c->isActiveAndEnabled()) continue;
    switch (event) {
      case ContactEvent::Begin:
        c->OnContactBegin(contact);
        break;
      case ContactEvent::Stay:
        c->OnContactStay(contact);
        break;
      case ContactEvent::End:
        c->OnContactEnd(contact);
        break;
      case ContactEvent::TriggerEnter:
        c->OnTriggerEnter(contact);
        break;
    }
  }
}

bool Component::MayListen(const SceneObject& object, bool trigger) {
  const uint8_t deaf = trigger ? kDeafToTrigger : kDeafToContacts;
  // The whole mask must be set to count as deaf. With begin and end noted, deafTo_ is 5, and 5 & 7
  // is not 7, so the component still listens for stay.
  for (const auto& c : object.components())
    if (c->enabled_ && (c->deafTo_ & deaf) != deaf) return true;
  return false;
}

}  // namespace engine

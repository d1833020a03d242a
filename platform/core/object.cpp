/*
 * Hands out table slots and retires them, reusing the most recently freed slot first.
 */
#include "platform/core/object.h"

namespace engine {

Object::~Object() {
  if (table_) table_->Remove(*this);
}

void ObjectTable::Add(Object& object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = &object;
  object.table_ = this;
  object.slot_ = index;
  // After one removal a slot's generation goes from 1 to 2, so the next object there never answers
  // handles holding 1.
  object.generation_ = slots_[index].generation;
}

void ObjectTable::Remove(Object& object) {
  if (object.table_ != this) return;
  Slot& s = slots_[object.slot_];
  s.object = nullptr;
  ++s.generation;  // every handle made so far now finds nothing
  free_.push_back(object.slot_);
  object.table_ = nullptr;
}

}  // namespace engine

#pragma once
// Base of everything that lives in the engine's object table (scene objects and
// components) and the handles that know when their target is gone: an index into the
// table with the generation the slot had when the handle was made.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class TypeInfo;
class ObjectTable;

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The reflected type of this object, or null for types without registration.
  const TypeInfo* type() const { return type_; }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  ObjectTable* table() const { return table_; }

 private:
  friend class ObjectTable;
  friend class Engine;
  friend class SceneObject;
  friend class TypeRegistry;
  ObjectTable* table_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  const TypeInfo* type_ = nullptr;
};

class ObjectTable {
 public:
  void Add(Object& object);
  void Remove(Object& object);
  Object* Get(uint32_t slot, uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// A handle to an object that may be destroyed before the handle is used.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: a live object converts to its handle
    if (object && object->table()) {
      table_ = object->table();
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (!table_) return nullptr;
    return static_cast<T*>(table_->Get(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const {
    return table_ == o.table_ && slot_ == o.slot_ && generation_ == o.generation_;
  }
  // True when the handle was set to an object (alive or not); false for an empty field.
  bool IsSet() const { return table_ != nullptr; }
  void Reset() { table_ = nullptr; }

 private:
  ObjectTable* table_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

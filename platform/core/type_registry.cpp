/*
 * Stores type descriptions and looks them up by registered name or C++ type. The registry owns
 * each description, while both maps hold plain pointers to it. Creating an object through the
 * registry also links it to its description, which the description's own factory call does not do.
 */
#include "platform/core/type_registry.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const MethodInfo& m : methods_)
    if (m.name == name) return &m;
  return nullptr;
}

std::unique_ptr<Object> TypeInfo::Create() const {
  if (!factory_) return nullptr;
  return factory_();
}

TypeInfo& TypeRegistry::AddInfo(std::unique_ptr<TypeInfo> info) {
  // Checked before anything is stored, so a duplicate name leaves the registry unchanged.
  if (byName_.count(info->name())) throw std::logic_error("type registered twice: " + info->name());
  TypeInfo& ref = *info;
  byName_[ref.name()] = &ref;
  // emplace keeps the first entry: a C++ type registered under two names is found by type as the
  // first.
  byCpp_.emplace(ref.cppType(), &ref);
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cpp) const {
  auto it = byCpp_.find(cpp);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::unique_ptr<Object> TypeRegistry::Create(const TypeInfo& type) const {
  std::unique_ptr<Object> o = type.Create();
  if (o) o->type_ = &type;
  return o;
}

bool TypeRegistry::FirstRegistration(std::string_view tag) {
  if (std::find(registrations_.begin(), registrations_.end(), tag) != registrations_.end())
    return false;
  registrations_.emplace_back(tag);
  return true;
}

}  // namespace engine

#pragma once
// Reflection of the engine's and the game's types: the fields that content sets and
// dumps, and the methods that may be called by name (scheduled calls, named messages,
// control bindings). A type registers itself with a static Register(TypeRegistry&), so
// that private fields can be listed too.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/value.h"

namespace engine {

class SceneObject;
class Template;
class Asset;
class TypeRegistry;

// What a field loader needs from the content loader: references by path or name, the
// JSON path for errors, and deferral of work until every object of the file exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual TypeRegistry& registry() = 0;
  // Null when nothing has that path. Paths are relative to the file's roots.
  virtual SceneObject* ResolveObject(std::string_view path) = 0;
  virtual Asset* ResolveAsset(std::string_view name) = 0;
  virtual const Template* ResolveTemplate(std::string_view name) = 0;
  virtual void Defer(std::function<void()> work) = 0;
  // Throws a content error naming the file, the current JSON path and the reason.
  [[noreturn]] virtual void Fail(const std::string& reason) = 0;
  // The same, at a path captured earlier (for deferred work).
  [[noreturn]] virtual void FailAt(const std::string& path, const std::string& reason) = 0;
  virtual void PushPath(std::string segment) = 0;
  virtual void PopPath() = 0;
  // The path as text, captured for errors reported from deferred work.
  virtual std::string CurrentPath() const = 0;
};

class PathScope {
 public:
  PathScope(LoadContext& ctx, std::string segment) : ctx_(ctx) {
    ctx_.PushPath(std::move(segment));
  }
  ~PathScope() { ctx_.PopPath(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  LoadContext& ctx_;
};

// What a field dumper needs: how to name a referenced object or asset.
class DumpContext {
 public:
  virtual ~DumpContext() = default;
  virtual TypeRegistry& registry() = 0;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* instance, const nlohmann::json& value, LoadContext& ctx)> load;
  std::function<nlohmann::json(const void* instance, DumpContext& ctx)> dump;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Object& target, const Value& arg)> invoke;
};

class TypeInfo {
 public:
  enum class Kind { Component, Asset, Record, Enum };

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  std::type_index cppType() const { return cppType_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<MethodInfo>& methods() const { return methods_; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;

  // Components and assets: a new default instance.
  std::unique_ptr<Object> Create() const;
  // The instance pointer that field functions take, for an object of this type.
  void* InstanceOf(Object& object) const { return toInstance_(object); }
  const void* InstanceOf(const Object& object) const {
    return toInstance_(const_cast<Object&>(object));
  }

  // Enumerations: member names and values, in declaration order.
  const std::vector<std::pair<std::string, int>>& enumMembers() const { return enumMembers_; }

 private:
  friend class TypeRegistry;
  template <class C>
  friend class TypeBuilder;
  TypeInfo(std::string name, Kind kind, std::type_index cpp)
      : name_(std::move(name)), kind_(kind), cppType_(cpp) {}

  std::string name_;
  Kind kind_;
  std::type_index cppType_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::function<std::unique_ptr<Object>()> factory_;
  std::function<void*(Object&)> toInstance_ = [](Object&) -> void* { return nullptr; };
  std::vector<std::pair<std::string, int>> enumMembers_;
};

namespace detail {
template <class F>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
  static constexpr ArgKind kArg = ArgKind::None;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
  using Arg = std::remove_cvref_t<A>;
  static constexpr ArgKind kArg = std::is_same_v<Arg, std::string>  ? ArgKind::String
                                  : std::is_same_v<Arg, bool>       ? ArgKind::Bool
                                  : std::is_same_v<Arg, int>        ? ArgKind::Int
                                  : std::is_same_v<Arg, float>      ? ArgKind::Float
                                  : std::is_same_v<Arg, InputValue> ? ArgKind::Input
                                                                    : ArgKind::None;
  static_assert(kArg != ArgKind::None,
                "methods callable by name take none, string, int, float, bool or an input value");
};
}  // namespace detail

// Field loaders and dumpers are found through Codec<T> (platform/core/codec.h).
template <class T>
struct Codec;

// The values a number field may take (each coordinate of a vector field); content
// outside it is refused where it is loaded. docs/CONTENT.md lists the limits.
struct FieldRange {
  double min;
  double max;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(std::string name, M C::*member);
  template <class M>
  TypeBuilder& Field(std::string name, M C::*member, FieldRange range);

  template <class F>
  TypeBuilder& Method(std::string name, F method) {
    using Traits = detail::MethodTraits<F>;
    MethodInfo m{std::move(name), Traits::kArg, nullptr};
    m.invoke = [method](Object& target, const Value& arg) {
      C& self = static_cast<C&>(target);
      if constexpr (Traits::kArg == ArgKind::None) {
        (void)arg;
        (self.*method)();
      } else if constexpr (Traits::kArg == ArgKind::String) {
        (self.*method)(arg.AsString());
      } else if constexpr (Traits::kArg == ArgKind::Int) {
        (self.*method)(arg.AsInt());
      } else if constexpr (Traits::kArg == ArgKind::Float) {
        (self.*method)(arg.AsFloat());
      } else if constexpr (Traits::kArg == ArgKind::Input) {
        (self.*method)(arg.AsInput());
      } else {
        (self.*method)(arg.AsBool());
      }
    };
    info_.methods_.push_back(std::move(m));
    return *this;
  }

  // Inherit the fields and methods registered for a base class.
  template <class B>
  TypeBuilder& Base(const TypeInfo& base) {
    static_assert(std::is_base_of_v<B, C>);
    for (const FieldInfo& f : base.fields_) {
      FieldInfo copy = f;
      copy.load = [load = f.load](void* instance, const nlohmann::json& v, LoadContext& ctx) {
        load(static_cast<B*>(static_cast<C*>(instance)), v, ctx);
      };
      copy.dump = [dump = f.dump](const void* instance, DumpContext& ctx) {
        return dump(static_cast<const B*>(static_cast<const C*>(instance)), ctx);
      };
      info_.fields_.push_back(std::move(copy));
    }
    for (const MethodInfo& m : base.methods_) info_.methods_.push_back(m);
    return *this;
  }

  const TypeInfo& info() const { return info_; }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  template <class C>
  TypeBuilder<C> Component(std::string name) {
    TypeInfo& t = Add<C>(std::move(name), TypeInfo::Kind::Component);
    t.factory_ = [] { return std::unique_ptr<Object>(std::make_unique<C>()); };
    t.toInstance_ = [](Object& o) -> void* { return static_cast<C*>(&o); };
    return TypeBuilder<C>(t);
  }
  template <class C>
  TypeBuilder<C> Asset(std::string name) {
    TypeInfo& t = Add<C>(std::move(name), TypeInfo::Kind::Asset);
    t.factory_ = [] { return std::unique_ptr<Object>(std::make_unique<C>()); };
    t.toInstance_ = [](Object& o) -> void* { return static_cast<C*>(&o); };
    return TypeBuilder<C>(t);
  }
  // A plain value record stored inside other fields (no identity, not an Object).
  template <class C>
  TypeBuilder<C> Record(std::string name) {
    return TypeBuilder<C>(Add<C>(std::move(name), TypeInfo::Kind::Record));
  }
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, int>> members) {
    TypeInfo& t = Add<E>(std::move(name), TypeInfo::Kind::Enum);
    t.enumMembers_ = std::move(members);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index cpp) const;
  template <class C>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(C)));
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  // Creates a component or asset of a registered type, with its type recorded.
  std::unique_ptr<Object> Create(const TypeInfo& type) const;

  // Reports whether the module registration for `tag` already ran, and marks it run, so
  // that modules registering their dependencies stay idempotent.
  bool FirstRegistration(std::string_view tag);

 private:
  template <class C>
  TypeInfo& Add(std::string name, TypeInfo::Kind kind);
  TypeInfo& AddInfo(std::unique_ptr<TypeInfo> info);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byCpp_;
  std::vector<std::string> registrations_;
};

template <class C>
TypeInfo& TypeRegistry::Add(std::string name, TypeInfo::Kind kind) {
  return AddInfo(std::unique_ptr<TypeInfo>(new TypeInfo(std::move(name), kind, typeid(C))));
}

}  // namespace engine

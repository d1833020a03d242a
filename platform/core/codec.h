#pragma once
// How each kind of field is read from content JSON and written back for dumps. Modules
// add their own field kinds by specialising Codec<T>.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/content_limits.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"

namespace engine {

using Json = nlohmann::json;

// Value records registered with TypeRegistry::Record, field by field.
void LoadRecord(const TypeInfo& type, void* instance, const Json& j, LoadContext& ctx);
Json DumpRecord(const TypeInfo& type, const void* instance, DumpContext& ctx);
const TypeInfo& RecordTypeOf(TypeRegistry& registry, std::type_index cpp, const char* cppName);
// Strict number reads shared by the codecs.
float LoadFloat(const Json& j, LoadContext& ctx);
Json DumpFloat(float f);

// Parses JSON text that came from outside: refuses a NUL byte and nesting deeper than
// kMaxJsonNesting before the parser sees it (deep values overflow the stack of every
// recursive walk over them), and reports every failure, a number out of range too, as
// JsonTextError with a short reason.
inline constexpr int kMaxJsonNesting = 128;
class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
Json ParseJsonText(std::string_view text);

// Fails unless every number of `value` is inside `range`.
void CheckRange(double value, FieldRange range, LoadContext& ctx);
inline void CheckRange(const Vec2& v, FieldRange r, LoadContext& ctx) {
  for (int i = 0; i < 2; ++i) CheckRange(v[i], r, ctx);
}
inline void CheckRange(const Vec3& v, FieldRange r, LoadContext& ctx) {
  for (int i = 0; i < 3; ++i) CheckRange(v[i], r, ctx);
}
inline void CheckRange(const Vec4& v, FieldRange r, LoadContext& ctx) {
  for (int i = 0; i < 4; ++i) CheckRange(v[i], r, ctx);
}
template <class T>
void CheckRange(const std::vector<T>& v, FieldRange r, LoadContext& ctx) {
  for (const T& e : v) CheckRange(e, r, ctx);
}

template <class T>
struct Codec {
  static void Load(const Json& j, T& value, LoadContext& ctx) {
    LoadRecord(RecordTypeOf(ctx.registry(), typeid(T), typeid(T).name()), &value, j, ctx);
  }
  static Json Dump(const T& value, DumpContext& ctx) {
    return DumpRecord(RecordTypeOf(ctx.registry(), typeid(T), typeid(T).name()), &value, ctx);
  }
};

template <>
struct Codec<bool> {
  static void Load(const Json& j, bool& v, LoadContext& ctx);
  static Json Dump(const bool& v, DumpContext&) { return v; }
};
template <>
struct Codec<int> {
  static void Load(const Json& j, int& v, LoadContext& ctx);
  static Json Dump(const int& v, DumpContext&) { return v; }
};
template <>
struct Codec<float> {
  static void Load(const Json& j, float& v, LoadContext& ctx) { v = LoadFloat(j, ctx); }
  static Json Dump(const float& v, DumpContext&) { return DumpFloat(v); }
};
template <>
struct Codec<std::string> {
  static void Load(const Json& j, std::string& v, LoadContext& ctx);
  static Json Dump(const std::string& v, DumpContext&) { return v; }
};
template <>
struct Codec<Vec2> {
  static void Load(const Json& j, Vec2& v, LoadContext& ctx);
  static Json Dump(const Vec2& v, DumpContext&) { return {DumpFloat(v.x), DumpFloat(v.y)}; }
};
template <>
struct Codec<Vec3> {
  static void Load(const Json& j, Vec3& v, LoadContext& ctx);
  static Json Dump(const Vec3& v, DumpContext&) {
    return {DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z)};
  }
};
template <>
struct Codec<Vec4> {
  static void Load(const Json& j, Vec4& v, LoadContext& ctx);
  static Json Dump(const Vec4& v, DumpContext&) {
    return {DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z), DumpFloat(v.w)};
  }
};
// Rotations are written as Euler angles in degrees, [pitch, yaw, roll].
template <>
struct Codec<Quat> {
  static void Load(const Json& j, Quat& v, LoadContext& ctx);
  static Json Dump(const Quat& v, DumpContext& ctx);
};

// Enumerations: a registered member name or its integer value.
void LoadEnum(const TypeInfo* type, const Json& j, int& value, LoadContext& ctx);
Json DumpEnum(const TypeInfo* type, int value);
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
  static void Load(const Json& j, E& v, LoadContext& ctx) {
    int i = static_cast<int>(v);
    LoadEnum(ctx.registry().Find(typeid(E)), j, i, ctx);
    v = static_cast<E>(i);
  }
  static Json Dump(const E& v, DumpContext& ctx) {
    return DumpEnum(ctx.registry().Find(typeid(E)), static_cast<int>(v));
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    v.clear();
    v.reserve(j.size());
    // Elements are filled in place: deferred references keep pointing at them.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope scope(ctx, std::to_string(i));
      Codec<T>::Load(j[i], v[i], ctx);
    }
  }
  static Json Dump(const std::vector<T>& v, DumpContext& ctx) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(Codec<T>::Dump(e, ctx));
    return out;
  }
};

// Object references: a path from the file's roots ("Canvas/Panel"), or null.
void LoadObjectRef(const Json& j, LoadContext& ctx, std::function<void(SceneObject*)> assign);
// Component references: "path" (the first component of the field's type there) or
// "path:TypeName".
void LoadComponentRef(const Json& j, LoadContext& ctx, std::function<bool(Component*)> accepts,
                      std::function<void(Component*)> assign);
Json DumpObjectRef(const SceneObject* o);
Json DumpComponentRef(const Component* c);

template <>
struct Codec<Ref<SceneObject>> {
  static void Load(const Json& j, Ref<SceneObject>& v, LoadContext& ctx) {
    LoadObjectRef(j, ctx, [&v](SceneObject* o) { v = o; });
  }
  static Json Dump(const Ref<SceneObject>& v, DumpContext&) { return DumpObjectRef(v.Get()); }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
  static void Load(const Json& j, Ref<T>& v, LoadContext& ctx) {
    LoadComponentRef(
        j, ctx, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
        [&v](Component* c) { v = dynamic_cast<T*>(c); });
  }
  static Json Dump(const Ref<T>& v, DumpContext&) { return DumpComponentRef(v.Get()); }
};

// Data assets by name; the one shared instance.
Asset* LoadAssetRef(const Json& j, LoadContext& ctx, const std::function<bool(Asset*)>& accepts);
template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<T*> {
  static void Load(const Json& j, T*& v, LoadContext& ctx) {
    v = static_cast<T*>(
        LoadAssetRef(j, ctx, [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; }));
  }
  static Json Dump(T* const& v, DumpContext&) { return v ? Json(v->assetName()) : Json(nullptr); }
};

template <>
struct Codec<const Template*> {
  static void Load(const Json& j, const Template*& v, LoadContext& ctx);
  static Json Dump(const Template* const& v, DumpContext&) {
    return v ? Json(v->name()) : Json(nullptr);
  }
};

template <class C>
template <class M>
TypeBuilder<C>& TypeBuilder<C>::Field(std::string name, M C::*member) {
  FieldInfo f;
  f.name = name;
  f.load = [member](void* instance, const Json& j, LoadContext& ctx) {
    Codec<M>::Load(j, static_cast<C*>(instance)->*member, ctx);
  };
  f.dump = [member](const void* instance, DumpContext& ctx) {
    return Codec<M>::Dump(static_cast<const C*>(instance)->*member, ctx);
  };
  info_.fields_.push_back(std::move(f));
  return *this;
}

template <class C>
template <class M>
TypeBuilder<C>& TypeBuilder<C>::Field(std::string name, M C::*member, FieldRange range) {
  Field(std::move(name), member);
  FieldInfo& f = info_.fields_.back();
  f.load = [member, range](void* instance, const Json& j, LoadContext& ctx) {
    M value{};
    Codec<M>::Load(j, value, ctx);
    CheckRange(value, range, ctx);
    static_cast<C*>(instance)->*member = std::move(value);
  };
  return *this;
}

// All fields of an object (component or asset) as one JSON object.
Json DumpFields(const Object& object, DumpContext& ctx);

}  // namespace engine

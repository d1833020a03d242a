/*
 * Converts content JSON into typed values and back into JSON for dumps. Text enters through
 * ParseJsonText, then records are walked field by field, each field going to the codec of its
 * type. Bad input is reported through the load context, which tracks the JSON path, and the code
 * after a Fail call relies on it not returning. Mistakes in registration throw std::logic_error
 * instead. Assets and templates are resolved at once, while object and component paths are
 * resolved later through ctx.Defer.
 */
#include "platform/core/codec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace engine {

namespace {
const char* JsonKind(const Json& j) {
  return j.type_name();
}

// Fills N consecutive floats from `out` on. The vector codecs pass &v.x, so this relies on the
// members lying side by side in order. Elements are stored as they are read: a bad third number
// leaves the first two already written.
template <int N>
void LoadFloats(const Json& j, float* out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N)
    ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonKind(j));
  for (int i = 0; i < N; ++i) {
    // Adds the index to the path, so a failure names the element and not just the array.
    PathScope scope(ctx, std::to_string(i));
    out[i] = LoadFloat(j[static_cast<size_t>(i)], ctx);
  }
}

// Splits at the last colon: "Canvas/Panel:Button" gives "Canvas/Panel" and "Button", and "a:b:C"
// gives "a:b" and "C". Without a colon the type part is empty, which LoadComponentRef takes as no
// demand on the type name.
std::pair<std::string, std::string> SplitComponentPath(const std::string& s) {
  const size_t colon = s.rfind(':');
  if (colon == std::string::npos) return {s, ""};
  return {s.substr(0, colon), s.substr(colon + 1)};
}
}  // namespace

float LoadFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + JsonKind(j));
  // Read as a double first, so that 1e39, finite here but above FLT_MAX (about 3.4e38), can be
  // refused before it is narrowed.
  const double d = j.get<double>();
  // Beyond the float range the value would load as infinity.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) ctx.Fail("number out of range: " + j.dump());
  return static_cast<float>(d);
}

namespace {
// Up to nine significant digits without trailing zeros, so a limit reads "1000" in a message and
// not "1000.000000".
std::string NumberText(double v) {
  std::ostringstream t;
  t.precision(9);
  t << v;
  return t.str();
}

// Deepest bracket nesting of JSON text, outside strings; stops counting past `limit`.
int NestingDepth(std::string_view text, int limit) {
  // Brackets are counted, not matched, since malformed text is the parser's to report. "[[1],{}]"
  // gives 2, and a quoted "[[[" gives 0.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}
}  // namespace

Json ParseJsonText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) throw JsonTextError("a NUL byte in the text");
  // The limit itself is accepted: 128 levels parse and 129 throw.
  if (NestingDepth(text, kMaxJsonNesting) > kMaxJsonNesting)
    throw JsonTextError("nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // The library's text starts with its own tag ("[json.exception.parse_error.101] ").
    std::string what = e.what();
    if (const size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    throw JsonTextError(what);
  }
}

void CheckRange(double value, FieldRange range, LoadContext& ctx) {
  // Both ends are inclusive. NaN fails both comparisons and so is reported too.
  if (value >= range.min && value <= range.max) return;
  ctx.Fail("must be from " + NumberText(range.min) + " to " + NumberText(range.max) + ", got " +
           NumberText(value));
}

Json DumpFloat(float f) {
  // JSON has no infinity or NaN, so null stands in for them.
  if (!std::isfinite(f)) return nullptr;
  // The shortest text that reads back as the same float keeps dumps readable (0.1, not
  // 0.100000001490116).
  for (int p = 6; p <= 9; ++p) {
    // For 0.1f, six digits print "0.1", which reads back as the same float, so the double 0.1 is
    // returned. Nine significant digits are enough to tell any two floats apart.
    std::ostringstream t;
    t.precision(p);
    t << f;
    if (std::stof(t.str()) == f) return std::stod(t.str());
  }
  return static_cast<double>(f);
}

void Codec<bool>::Load(const Json& j, bool& v, LoadContext& ctx) {
  if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, got ") + JsonKind(j));
  v = j.get<bool>();
}

void Codec<int>::Load(const Json& j, int& v, LoadContext& ctx) {
  // A number written with a fraction or exponent, such as 3.0, is held as floating point and
  // refused here.
  if (!j.is_number_integer()) ctx.Fail(std::string("expected an integer, got ") + JsonKind(j));
  // Unsigned values at or above 2^63 would wrap through int64_t.
  if (j.is_number_unsigned() ? j.get<uint64_t>() > INT32_MAX
                             : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX))
    ctx.Fail("integer out of 32-bit range: " + j.dump());
  v = static_cast<int>(j.get<int64_t>());
}

void Codec<std::string>::Load(const Json& j, std::string& v, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + JsonKind(j));
  v = j.get<std::string>();
}

void Codec<Vec2>::Load(const Json& j, Vec2& v, LoadContext& ctx) {
  LoadFloats<2>(j, &v.x, ctx);
}
void Codec<Vec3>::Load(const Json& j, Vec3& v, LoadContext& ctx) {
  LoadFloats<3>(j, &v.x, ctx);
}
void Codec<Vec4>::Load(const Json& j, Vec4& v, LoadContext& ctx) {
  LoadFloats<4>(j, &v.x, ctx);
}

void Codec<Quat>::Load(const Json& j, Quat& v, LoadContext& ctx) {
  // The angles go to a temporary first, so a failed read leaves the rotation as it was.
  Vec3 e;
  LoadFloats<3>(j, &e.x, ctx);
  v = FromEuler(e);
}

Json Codec<Quat>::Dump(const Quat& v, DumpContext& ctx) {
  return Codec<Vec3>::Dump(ToEuler(v), ctx);
}

void LoadEnum(const TypeInfo* type, const Json& j, int& value, LoadContext& ctx) {
  // A missing registration is an error in the program, not in the content, so it does not go
  // through ctx.Fail.
  if (!type) throw std::logic_error("an enumeration field of an unregistered type");
  if (j.is_number_integer()) {
    // The integer must equal a registered member. Unsigned JSON values are compared as unsigned,
    // and negative members are ruled out first: -1 converted to uint64_t would equal 2^64 - 1.
    for (const auto& [name, v] : type->enumMembers())
      if (!j.is_number_unsigned() ? j.get<int64_t>() == v
                                  : (v >= 0 && j.get<uint64_t>() == static_cast<uint64_t>(v))) {
        value = v;
        return;
      }
    ctx.Fail(j.dump() + " is not a member of " + type->name());
  }
  if (j.is_string()) {
    for (const auto& [name, v] : type->enumMembers())
      if (name == j.get<std::string>()) {
        value = v;
        return;
      }
    // Appended, not prepended: GCC 12 -O3 reports a false -Wrestrict for "'" + string.
    ctx.Fail(std::string("'")
                 .append(j.get<std::string>())
                 .append("' is not a member of ")
                 .append(type->name()));
  }
  ctx.Fail(std::string("expected an enumeration member name or integer, got ") + JsonKind(j));
}

Json DumpEnum(const TypeInfo* type, int value) {
  // The first member registered with the value gives the name; a value without a member is written
  // as a number.
  if (type)
    for (const auto& [name, v] : type->enumMembers())
      if (v == value) return name;
  return value;
}

const TypeInfo& RecordTypeOf(TypeRegistry& registry, std::type_index cpp, const char* cppName) {
  const TypeInfo* t = registry.Find(cpp);
  if (!t)
    throw std::logic_error(std::string("no codec or registered record for field type ") + cppName);
  return *t;
}

void LoadRecord(const TypeInfo& type, void* instance, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object for " + type.name() + ", got " + JsonKind(j));
  // Keys absent from the JSON leave their fields untouched, so the defaults of the instance stand.
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = type.FindField(key);
    // Opened before the unknown-key test, so that this error also carries the key in its path.
    PathScope scope(ctx, key);
    if (!f) ctx.Fail(type.name() + " has no field '" + key + "'");
    f->load(instance, value, ctx);
  }
}

Json DumpRecord(const TypeInfo& type, const void* instance, DumpContext& ctx) {
  Json out = Json::object();
  for (const FieldInfo& f : type.fields()) out[f.name] = f.dump(instance, ctx);
  return out;
}

Json DumpFields(const Object& object, DumpContext& ctx) {
  if (!object.type()) return Json::object();
  return DumpRecord(*object.type(), object.type()->InstanceOf(object), ctx);
}

void LoadObjectRef(const Json& j, LoadContext& ctx, std::function<void(SceneObject*)> assign) {
  if (j.is_null()) {
    assign(nullptr);
    return;
  }
  if (!j.is_string()) ctx.Fail(std::string("expected an object path, got ") + JsonKind(j));
  const std::string path = j.get<std::string>();
  // Taken now, because the path scopes are closed by the time the deferred call runs.
  const std::string where = ctx.CurrentPath();
  ctx.Defer([&ctx, path, where, assign = std::move(assign)] {
    SceneObject* o = ctx.ResolveObject(path);
    if (!o) ctx.FailAt(where, "no object at path '" + path + "'");
    assign(o);
  });
}

void LoadComponentRef(const Json& j, LoadContext& ctx, std::function<bool(Component*)> accepts,
                      std::function<void(Component*)> assign) {
  if (j.is_null()) {
    assign(nullptr);
    return;
  }
  if (!j.is_string()) ctx.Fail(std::string("expected a component path, got ") + JsonKind(j));
  // Plain variables, not a structured binding: lambdas capture those only from C++20
  // compilers on that clang 14 is not yet.
  const std::pair<std::string, std::string> split = SplitComponentPath(j.get<std::string>());
  // Capturing these references by value copies the strings, so the deferred call does not depend
  // on `split`.
  const std::string& path = split.first;
  const std::string& typeName = split.second;
  const std::string where = ctx.CurrentPath();
  ctx.Defer(
      [&ctx, path, typeName, where, accepts = std::move(accepts), assign = std::move(assign)] {
        SceneObject* o = ctx.ResolveObject(path);
        if (!o) ctx.FailAt(where, "no object at path '" + path + "'");
        for (const auto& c : o->components()) {
          // The name must match exactly, so a base class name does not select a derived component.
          // The field's own type is tested next, and the first component that passes both is
          // assigned.
          if (!typeName.empty() && (!c->type() || c->type()->name() != typeName)) continue;
          if (!accepts(c.get())) continue;
          assign(c.get());
          return;
        }
        ctx.FailAt(where, "object '" + path + "' has no " +
                              (typeName.empty() ? "component of the field's type" : typeName));
      });
}

Json DumpObjectRef(const SceneObject* o) {
  return o ? Json(o->Path()) : Json(nullptr);
}

Json DumpComponentRef(const Component* c) {
  if (!c) return nullptr;
  return c->object().Path() + ":" + (c->type() ? c->type()->name() : std::string("?"));
}

Asset* LoadAssetRef(const Json& j, LoadContext& ctx, const std::function<bool(Asset*)>& accepts) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) ctx.Fail(std::string("expected an asset name, got ") + JsonKind(j));
  Asset* a = ctx.ResolveAsset(j.get<std::string>());
  if (!a) ctx.Fail("no asset named '" + j.get<std::string>() + "'");
  // Tested before returning, because Codec<T*> converts the result with an unchecked static_cast.
  if (!accepts(a))
    ctx.Fail("asset '" + j.get<std::string>() + "' has the wrong type for this field");
  return a;
}

void Codec<const Template*>::Load(const Json& j, const Template*& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.Fail(std::string("expected a template name, got ") + JsonKind(j));
  v = ctx.ResolveTemplate(j.get<std::string>());
  if (!v) ctx.Fail("no template named '" + j.get<std::string>() + "'");
}

}  // namespace engine

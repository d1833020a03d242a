/*
 * Loads named input properties from content and keeps one Vec4 per property for each table.
 * InputPropertyConfig owns the definitions and a name index whose numbers are positions in the
 * item list; InputPropertyTable uses those same positions for its values. Reads and writes by
 * index go through Slot, which first lets Values() bind the defaults if needed, then checks the
 * index and the kind. Names are turned into indices by GetPropertyIndex beforehand.
 */
#include "platform/anim/input_property_table.h"

#include "platform/core/codec.h"

namespace engine {

namespace {

const char* KindName(InputPropertyKind kind) {
  switch (kind) {
    case InputPropertyKind::Bool:
      return "bool";
    case InputPropertyKind::Float:
      return "float";
    case InputPropertyKind::Vector4:
      return "vector4";
  }
  return "?";
}

// Empty when the name can be added, else the reason it cannot.
std::string CheckNewName(const InputPropertyConfig::PropertyList& list, const std::string& name) {
  if (name.empty()) return "an input property needs a name";
  if (list.index.count(name)) return "input property '" + name + "' is declared twice";
  return {};
}

}  // namespace

template <>
struct Codec<InputPropertyConfig::PropertyList> {
  static void Load(const Json& j, InputPropertyConfig::PropertyList& list, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of properties");
    // Clears the items and the name index together, so positions start again from 0.
    list = {};
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope item(ctx, std::to_string(i));
      const Json& p = j[i];
      if (!p.is_object()) ctx.Fail("expected a property object {\"name\": ..., \"float\": 0}");
      InputPropertyDefinition def;
      // Counts the value fields, since the field's name is what sets the kind. A property with
      // only a name ends at 0 and one with both "bool" and "float" at 2; both are refused below.
      int kinds = 0;
      for (const auto& [key, value] : p.items()) {
        PathScope field(ctx, key);
        if (key == "name") {
          Codec<std::string>::Load(value, def.name, ctx);
        } else if (key == "bool") {
          bool b = false;
          Codec<bool>::Load(value, b, ctx);
          def.kind = InputPropertyKind::Bool;
          // A bool is kept as 1 or 0 in x, the same form SetValue writes and GetBool tests.
          def.defaultValue = Vec4(b ? 1.0f : 0.0f, 0, 0, 0);
          ++kinds;
        } else if (key == "float") {
          def.kind = InputPropertyKind::Float;
          def.defaultValue = Vec4(LoadFloat(value, ctx), 0, 0, 0);
          ++kinds;
        } else if (key == "vector4") {
          def.kind = InputPropertyKind::Vector4;
          Codec<Vec4>::Load(value, def.defaultValue, ctx);
          ++kinds;
        } else {
          ctx.Fail("unknown property field '" + key + "' (name, bool, float, vector4)");
        }
      }
      if (kinds != 1)
        ctx.Fail(
            "a property needs exactly one of \"bool\", \"float\" or \"vector4\" with its default");
      // Also catches a property without a "name" field, whose name is still empty here.
      if (std::string problem = CheckNewName(list, def.name); !problem.empty()) ctx.Fail(problem);
      // Must come before the push: the current size is the position the item is about to take, and
      // def.name is still intact.
      list.index.emplace(def.name, static_cast<int>(list.items.size()));
      list.items.push_back(std::move(def));
    }
  }
  static Json Dump(const InputPropertyConfig::PropertyList& list, DumpContext& ctx) {
    Json out = Json::array();
    for (const InputPropertyDefinition& d : list.items) {
      Json p = {{"name", d.name}};
      // The kind picks the field name, which is how Load recovers it.
      if (d.kind == InputPropertyKind::Bool)
        p["bool"] = d.defaultValue.x != 0;
      else if (d.kind == InputPropertyKind::Float)
        p["float"] = DumpFloat(d.defaultValue.x);
      else
        p["vector4"] = Codec<Vec4>::Dump(d.defaultValue, ctx);
      out.push_back(std::move(p));
    }
    return out;
  }
};

int InputPropertyConfig::Find(std::string_view name) const {
  // The index is keyed by std::string, so each lookup builds a temporary string; looking the index
  // up once avoids repeating that.
  const auto it = list_.index.find(std::string(name));
  return it == list_.index.end() ? -1 : it->second;
}

void InputPropertyConfig::Add(std::string name, InputPropertyKind kind, Vec4 defaultValue) {
  if (std::string problem = CheckNewName(list_, name); !problem.empty())
    throw std::invalid_argument(problem);
  // Components the kind does not use are zeroed, and a bool is reduced to 1 or 0: a Bool added
  // with (5, 2, 0, 0) is stored as (1, 0, 0, 0).
  if (kind != InputPropertyKind::Vector4) defaultValue = Vec4(defaultValue.x, 0, 0, 0);
  if (kind == InputPropertyKind::Bool) defaultValue.x = defaultValue.x != 0 ? 1.0f : 0.0f;
  // Copies the name into the index before the next line moves it into the item.
  list_.index.emplace(name, static_cast<int>(list_.items.size()));
  list_.items.push_back({std::move(name), kind, defaultValue});
}

void InputPropertyConfig::Register(TypeRegistry& registry) {
  registry.Asset<InputPropertyConfig>("InputPropertyConfig")
      .Field("properties", &InputPropertyConfig::list_);
}

void InputPropertyTable::Register(TypeRegistry& registry) {
  registry.Component<InputPropertyTable>("InputPropertyTable")
      .Field("config", &InputPropertyTable::config_);
}

void InputPropertyTable::SetConfig(InputPropertyConfig* config) {
  config_ = config;
  // Nothing is rebuilt yet; the next Values() call does it. Setting the same configuration again
  // therefore also drops the written values.
  bindDone_ = false;
}

void InputPropertyTable::ResetValues() {
  bindDone_ = false;
}

const std::vector<Vec4>& InputPropertyTable::Values() const {
  // The pointer is compared because config_ is also a registered field and can change without
  // SetConfig. The size is compared because Add can extend a configuration already bound: going
  // from 3 properties to 4 rebuilds the list, and all values return to their defaults.
  if (bindDone_ && bound_ == config_ &&
      (!config_ || values_.size() == config_->properties().size()))
    return values_;
  bound_ = config_;
  bindDone_ = true;
  values_.clear();
  if (config_)
    for (const InputPropertyDefinition& d : config_->properties())
      values_.push_back(d.defaultValue);
  return values_;
}

int InputPropertyTable::propertyCount() const {
  return static_cast<int>(Values().size());
}

bool InputPropertyTable::HasProperty(std::string_view name) const {
  // Asks the configuration directly, so it neither binds values nor throws.
  return config_ && config_->Find(name) >= 0;
}

int InputPropertyTable::GetPropertyIndex(std::string_view name) const {
  const int index = config_ ? config_->Find(name) : -1;
  if (index < 0)
    throw UnknownInputPropertyError(std::string(name), "InputPropertyTable on '" + object().Path() +
                                                           "': unknown input property '" +
                                                           std::string(name) + "'" +
                                                           (config_ ? "" : " (no configuration)"));
  return index;
}

const Vec4& InputPropertyTable::Slot(int index, InputPropertyKind kind) const {
  const std::vector<Vec4>& values = Values();
  // Without a configuration the value list is empty, so every index fails here and config_ is not
  // null below.
  if (index < 0 || index >= static_cast<int>(values.size()))
    throw InputPropertyError("", "InputPropertyTable on '" + object().Path() +
                                     "': no input property at index " + std::to_string(index));
  const InputPropertyDefinition& d = config_->properties()[static_cast<size_t>(index)];
  // Kinds must match exactly; there is no conversion, so GetFloat on a bool property throws.
  if (d.kind != kind)
    throw InputPropertyError(d.name, "InputPropertyTable on '" + object().Path() +
                                         "': input property '" + d.name + "' is a " +
                                         KindName(d.kind) + ", not a " + KindName(kind));
  return values[static_cast<size_t>(index)];
}

Vec4& InputPropertyTable::Slot(int index, InputPropertyKind kind) {
  // Reuses the const overload's binding and checks. Casting const away is valid because values_ is
  // a mutable member and its elements are not const.
  return const_cast<Vec4&>(static_cast<const InputPropertyTable&>(*this).Slot(index, kind));
}

void InputPropertyTable::SetValue(int index, float value) {
  // Slot binds the defaults before handing out the reference, so a first write lands on top of
  // them and is not overwritten by a later bind.
  Slot(index, InputPropertyKind::Float).x = value;
}
void InputPropertyTable::SetValue(int index, bool value) {
  Slot(index, InputPropertyKind::Bool).x = value ? 1.0f : 0.0f;
}
void InputPropertyTable::SetValue(int index, Vec4 value) {
  Slot(index, InputPropertyKind::Vector4) = value;
}

float InputPropertyTable::GetFloat(int index) const {
  return Slot(index, InputPropertyKind::Float).x;
}
bool InputPropertyTable::GetBool(int index) const {
  return Slot(index, InputPropertyKind::Bool).x != 0;
}
Vec4 InputPropertyTable::GetVector(int index) const {
  return Slot(index, InputPropertyKind::Vector4);
}

}  // namespace engine

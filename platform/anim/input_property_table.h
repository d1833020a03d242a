#pragma once
// The first-person kit's named input properties: bool, float and 4-vector values that
// the character writes ("MoveInput", "MouseInput", "IsAiming", ...) and the pose and
// camera code read. Which properties exist, and their starting values, come from an
// InputPropertyConfig asset; hot paths look a property's index up once and then read and
// write by index.
//
// A name or index the configuration does not have, or a value of the wrong kind, is a
// programming or content mistake that would otherwise go unnoticed (the value would just
// never arrive): it throws InputPropertyError, UnknownInputPropertyError for names.

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

class InputPropertyError : public std::runtime_error {
 public:
  InputPropertyError(std::string property, const std::string& message)
      : std::runtime_error(message), property_(std::move(property)) {}
  // The property's name; empty for a bad index.
  const std::string& property() const { return property_; }

 private:
  std::string property_;
};

class UnknownInputPropertyError final : public InputPropertyError {
 public:
  using InputPropertyError::InputPropertyError;
};

enum class InputPropertyKind { Bool, Float, Vector4 };

struct InputPropertyDefinition {
  std::string name;
  InputPropertyKind kind = InputPropertyKind::Float;
  Vec4 defaultValue{0};  // x holds a float; x != 0 a true bool
};

class InputPropertyConfig final : public Asset {
 public:
  // Content plumbing: the list checks that names are unique and builds the name index.
  struct PropertyList {
    std::vector<InputPropertyDefinition> items;
    std::unordered_map<std::string, int> index;
  };

  const std::vector<InputPropertyDefinition>& properties() const { return list_.items; }
  // Index of a property, or -1.
  int Find(std::string_view name) const;
  // Building in code; throws std::invalid_argument for an empty or repeated name.
  void Add(std::string name, InputPropertyKind kind, Vec4 defaultValue = Vec4(0));

  static void Register(TypeRegistry& registry);

 private:
  PropertyList list_;
};

class InputPropertyTable final : public Component {
 public:
  InputPropertyConfig* config() const { return config_; }
  // Replaces the configuration; every value starts from its default.
  void SetConfig(InputPropertyConfig* config);
  // Every value back to its configured default.
  void ResetValues();

  int propertyCount() const;
  bool HasProperty(std::string_view name) const;
  // Throws UnknownInputPropertyError when the configuration has no such property.
  int GetPropertyIndex(std::string_view name) const;

  void SetValue(std::string_view name, float value) { SetValue(GetPropertyIndex(name), value); }
  void SetValue(std::string_view name, double value) { SetValue(name, static_cast<float>(value)); }
  void SetValue(std::string_view name, bool value) { SetValue(GetPropertyIndex(name), value); }
  void SetValue(std::string_view name, Vec4 value) { SetValue(GetPropertyIndex(name), value); }
  void SetValue(int index, float value);
  void SetValue(int index, bool value);
  void SetValue(int index, Vec4 value);

  float GetFloat(int index) const;
  bool GetBool(int index) const;
  Vec4 GetVector(int index) const;
  float GetFloat(std::string_view name) const { return GetFloat(GetPropertyIndex(name)); }
  bool GetBool(std::string_view name) const { return GetBool(GetPropertyIndex(name)); }
  Vec4 GetVector(std::string_view name) const { return GetVector(GetPropertyIndex(name)); }

  static void Register(TypeRegistry& registry);

 private:
  // Values are bound lazily so that neighbours may use the table in their own creation
  // hooks, before this component's.
  const std::vector<Vec4>& Values() const;
  Vec4& Slot(int index, InputPropertyKind kind);
  const Vec4& Slot(int index, InputPropertyKind kind) const;

  InputPropertyConfig* config_ = nullptr;
  mutable const InputPropertyConfig* bound_ = nullptr;
  mutable bool bindDone_ = false;
  mutable std::vector<Vec4> values_;
};

}  // namespace engine

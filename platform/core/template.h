#pragma once
// A scene-object template: a description that Engine::Instantiate builds copies of.

#include <functional>
#include <string>

namespace engine {

class Engine;
class Scene;
class SceneObject;

class Template {
 public:
  explicit Template(std::string name) : name_(std::move(name)) {}
  virtual ~Template() = default;
  const std::string& name() const { return name_; }
  // Builds the object tree into `scene` without running any component hook.
  virtual SceneObject& Build(Engine& engine, Scene& scene) const = 0;

 private:
  std::string name_;
};

// A template made in code, for tests and engine-made objects.
class CodeTemplate final : public Template {
 public:
  using Builder = std::function<void(SceneObject& root)>;
  CodeTemplate(std::string name, Builder builder)
      : Template(std::move(name)), builder_(std::move(builder)) {}
  SceneObject& Build(Engine& engine, Scene& scene) const override;

 private:
  Builder builder_;
};

}  // namespace engine

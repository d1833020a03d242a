#pragma once
// Scenes built in code, for tests of the engine core that need no content files.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace testing_support {

class CodeSceneSource final : public engine::SceneSource {
 public:
  using Builder = std::function<void(engine::Engine&, engine::Scene&)>;

  void Add(std::string name, Builder builder) {
    names_.push_back(name);
    builders_[std::move(name)] = std::move(builder);
  }
  int SceneCount() const override { return static_cast<int>(names_.size()); }
  std::string SceneName(int i) const override {
    return i >= 0 && i < SceneCount() ? names_[static_cast<size_t>(i)] : "";
  }
  int BuildIndexOf(std::string_view name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  void BuildScene(const std::string& name, engine::Engine& e, engine::Scene& scene) override {
    builders_.at(name)(e, scene);
  }

 private:
  std::vector<std::string> names_;
  std::map<std::string, Builder> builders_;
};

// Every log line of the engine in order, for asserting on sequences of events.
inline std::vector<std::string> Lines(engine::Engine& e) {
  return e.log().captured();
}

inline std::vector<std::string> LinesWith(engine::Engine& e, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : e.log().captured())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace testing_support

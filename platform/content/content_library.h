#pragma once
// The game's content folder: the build list, scenes, templates, data assets and
// resources loaded by name. Loading is strict: every malformed file, unknown type or
// field, wrong value type or dangling reference throws ContentError naming the file,
// the JSON path and the reason.
//
//   build.json               {"scenes": ["Boot", "Start", ...]}   (build-index order)
//   scenes/<Name>.json       {"objects": [object, ...]}
//   templates/<Name>.json    object
//   assets/<Name>.json       {"type": "FPSGameData", field: value, ...}
//   resources/<Name>.json    an asset or an object (template); resources/<Name>.txt text
//
// docs/CONTENT.md describes the object format.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace engine {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Objects nest at most this deep in a scene, counting the objects of the templates they
// use (docs/CONTENT.md, "Limits").
inline constexpr int kMaxObjectNesting = 64;

class ContentLibrary final : public SceneSource {
 public:
  // Reads build.json; throws ContentError when it is missing or malformed.
  ContentLibrary(Engine& engine, std::filesystem::path root);
  ~ContentLibrary() override;

  // The library registered with the engine (see Install).
  static ContentLibrary* Of(Engine& engine) { return engine.Service<ContentLibrary>(); }
  // Makes a library the engine's scene source and service.
  static ContentLibrary& Install(Engine& engine, std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // SceneSource
  int SceneCount() const override { return static_cast<int>(buildList_.size()); }
  std::string SceneName(int buildIndex) const override;
  int BuildIndexOf(std::string_view name) const override;
  void BuildScene(const std::string& name, Engine& engine, Scene& scene) override;

  // The one shared instance of a data asset (assets/ or resources/), loaded on first use;
  // null when no file has that name.
  Asset* FindAsset(std::string_view name);
  template <class T>
  T* GetAsset(std::string_view name) {
    return dynamic_cast<T*>(FindAsset(name));
  }
  // A template (templates/ or resources/), parsed on first use; null when none.
  const Template* FindTemplate(std::string_view name);
  // Text of resources/<name>.txt; none when there is no such file.
  std::optional<std::string> LoadText(std::string_view name) const;

  // An asset that code made (tests, defaults), shared like a loaded one.
  engine::Asset& AddAsset(std::string name, std::unique_ptr<engine::Asset> asset);
  // Builds an object tree from an object description, for tests and tools.
  SceneObject& BuildObject(const Json& description, Scene& scene, const std::string& fileLabel);

  // Loads every scene, template and asset once; throws on the first bad file.
  void CheckAll();

 private:
  class JsonTemplate;
  friend class JsonTemplate;
  friend class FileLoader;
  Json ReadJson(const std::filesystem::path& relative) const;
  std::optional<std::filesystem::path> Locate(std::string_view folder, std::string_view name,
                                              std::string_view extension) const;

  Engine& engine_;
  std::filesystem::path root_;
  std::vector<std::string> buildList_;
  std::map<std::string, std::unique_ptr<engine::Asset>, std::less<>> assets_;
  std::vector<std::string> assetsLoading_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
  // Templates being built now, outermost first: one that appears inside itself is refused.
  std::vector<const Template*> building_;
  int objectNesting_ = 0;
  bool IsBuilding(const Template& t) const;
};

}  // namespace engine

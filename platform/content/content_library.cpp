/*
 * Builds scene objects, shared assets and reusable templates from JSON files under one root
 * folder. Each load gets its own FileLoader, which creates objects and fills fields as it walks
 * the JSON, then runs the work that was deferred until the whole tree exists. Assets and templates
 * are cached by name before they are complete, so that they can be found while they load, and a
 * failed load takes its entry out again. A template used inside a file starts a nested loader; the
 * library's building stack and nesting counter are shared by these loaders and stop endless
 * recursion.
 */
#include "platform/content/content_library.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Raises a counter for the life of a scope. The destructor also runs on a throw, so a failed load
// leaves the shared count as it was. Copying is deleted because a copy would lower the count
// without having raised it.
struct NestingScope {
  explicit NestingScope(int& depth) : depth_(depth) { ++depth_; }
  ~NestingScope() { --depth_; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  int& depth_;
};
}  // namespace

// Loads one file: resolves references against the objects it built, keeps the JSON
// path for errors, and runs deferred reference work once every object exists.
class FileLoader final : public LoadContext {
 public:
  // The mode decides how object references resolve: in Scene against all top-level objects, in
  // Template relative to the single root. Asset records no objects, so an object reference there
  // resolves to null.
  enum class Mode { Scene, Template, Asset };

  FileLoader(ContentLibrary& library, std::string label, Mode mode)
      : library_(library), label_(std::move(label)), mode_(mode) {}

  TypeRegistry& registry() override { return library_.engine_.types(); }

  // Template paths start below the root: "" and "." give the root itself, and "./Gun/Muzzle" means
  // the same as "Gun/Muzzle". Elsewhere the first segment names a top-level object and the rest is
  // looked up beneath it.
  SceneObject* ResolveObject(std::string_view path) override {
    if (mode_ == Mode::Template) {
      // There is no root until the first object has been created.
      if (!root_) return nullptr;
      if (path.empty() || path == ".") return root_;
      if (path.substr(0, 2) == "./") path.remove_prefix(2);
      return root_->FindChild(path);
    }
    // Without a slash, find gives npos and substr then takes the whole path as the first segment.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      // Top-level objects may share a name, so a match without the wanted child does not end the
      // search. With two roots called "Menu", "Menu/StorePanel" is still found when only the
      // second has that child.
      if (SceneObject* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }
  Asset* ResolveAsset(std::string_view name) override { return library_.FindAsset(name); }
  const Template* ResolveTemplate(std::string_view name) override {
    return library_.FindTemplate(name);
  }
  void Defer(std::function<void()> work) override { deferred_.push_back(std::move(work)); }

  [[noreturn]] void Fail(const std::string& reason) override { FailAt(CurrentPath(), reason); }
  // Takes the path as an argument because deferred work runs after the scopes of its own element
  // have closed; such work saves its path beforehand. An empty path is shown as "/".
  [[noreturn]] void FailAt(const std::string& path, const std::string& reason) override {
    throw ContentError(label_ + ": " + (path.empty() ? "/" : path) + ": " + reason);
  }
  void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
  void PopPath() override { path_.pop_back(); }
  // Joins the open segments, so "objects", "0", "name" gives "/objects/0/name"; with none open the
  // result is empty.
  std::string CurrentPath() const override {
    std::string p;
    for (const std::string& s : path_) p += "/" + s;
    return p;
  }

  void RunDeferred() {
    // Deferred work may defer more (a reference inside a resolved record).
    for (size_t i = 0; i < deferred_.size(); ++i) {
      // Moved out before the call, because the work may push onto deferred_ and reallocate it
      // while it runs. The loop goes by index and rereads the size for the same reason.
      auto work = std::move(deferred_[i]);
      work();
    }
    deferred_.clear();
  }

  // Creates one object, sets its own properties, then its components, and last its children by
  // recursion. The caller must call RunDeferred once the outermost object is done, since
  // references may still wait in the queue.
  SceneObject& BuildObject(const Json& j, Scene& scene, SceneObject* parent) {
    if (!j.is_object()) Fail("expected an object description");
    // Counted across templates too: a template's objects sit under the one that uses it.
    NestingScope nesting(library_.objectNesting_);
    // The scope above has already counted this object, so a top-level object is level 1, level 64
    // passes and level 65 fails. The counter sits in the library because each template build has a
    // loader of its own.
    if (library_.objectNesting_ > kMaxObjectNesting)
      Fail("objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    static const char* kKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                  "rotation", "scale", "components", "children", "template"};
    // Keys are checked before the object is created, so a misspelt one fails instead of being
    // silently ignored. The scope puts the key itself at the end of the reported path.
    for (const auto& [key, _] : j.items()) {
      bool known = false;
      for (const char* k : kKeys) known = known || key == k;
      if (!known) {
        PathScope scope(*this, key);
        Fail("unknown object key '" + key + "'");
      }
    }
    Engine& engine = library_.engine_;
    SceneObject* object;
    if (j.contains("template")) {
      PathScope scope(*this, "template");
      const Json& t = j.at("template");
      if (!t.is_string()) Fail("expected a template name");
      const Template* tmpl = library_.FindTemplate(t.get<std::string>());
      if (!tmpl) Fail("no template named '" + t.get<std::string>() + "'");
      // The stack holds each template whose Build is still running, so this also catches a longer
      // loop, such as A using B and B using A.
      if (library_.IsBuilding(*tmpl))
        Fail("template '" + t.get<std::string>() + "' contains itself");
      // The template comes back with its own deferred work done. The keys below are then applied
      // on top of it, and those left out keep the template's values.
      object = &tmpl->Build(engine, scene);
    } else {
      std::string name = "Object";
      if (j.contains("name")) {
        PathScope scope(*this, "name");
        Codec<std::string>::Load(j.at("name"), name, *this);
      }
      object = &engine.CreateObjectIn(scene, name);
    }
    // Parented before the place is read, since position, rotation and scale are set as local
    // values.
    if (parent) object->transform().SetParent(&parent->transform(), false);
    // Recorded before components and children load, so that a reference back to the top object can
    // be resolved from then on. Only objects without a parent are recorded; children are reached
    // through FindChild.
    if (!parent && mode_ == Mode::Template && !root_) root_ = object;
    if (!parent && mode_ == Mode::Scene) roots_.push_back(object);

    // Gives false and leaves the value alone when the key is absent, so the setters below run only
    // for keys that the description has.
    auto read = [&](const char* key, auto& value) {
      if (!j.contains(key)) return false;
      PathScope scope(*this, key);
      Codec<std::remove_reference_t<decltype(value)>>::Load(j.at(key), value, *this);
      return true;
    };
    std::string text;
    // A plain object already got this name when it was created. The call matters for a template
    // use, where it replaces the name the template gave.
    if (read("name", text)) object->SetName(text);
    if (read("tag", text)) object->SetTag(text);
    int layer = 0;
    // 31 passes and 32 fails. The scope inside read has closed by now, so it is opened again for
    // the error to point at "layer".
    if (read("layer", layer)) {
      if (layer < 0 || layer > 31) {
        PathScope scope(*this, "layer");
        Fail("a layer is 0 to 31");
      }
      object->SetLayer(layer);
    }
    bool active = true;
    if (read("active", active)) object->SetActive(active);
    // Inside the world's limits, so that no level grows beyond what the phone holds.
    auto readPlace = [&](const char* key, Vec3& value) {
      if (!read(key, value)) return false;
      PathScope scope(*this, key);
      CheckRange(value, limits::kCoordinate, *this);
      return true;
    };
    Vec3 v;
    if (readPlace("position", v)) object->transform().SetLocalPosition(v);
    Quat q;
    if (read("rotation", q)) object->transform().SetLocalRotation(q);
    if (readPlace("scale", v)) object->transform().SetLocalScale(v);

    if (j.contains("components")) {
      PathScope scope(*this, "components");
      const Json& list = j.at("components");
      if (!list.is_array()) Fail("expected an array of components");
      for (size_t i = 0; i < list.size(); ++i) {
        PathScope item(*this, std::to_string(i));
        BuildComponent(list[i], *object);
      }
    }
    if (j.contains("children")) {
      PathScope scope(*this, "children");
      const Json& list = j.at("children");
      if (!list.is_array()) Fail("expected an array of objects");
      for (size_t i = 0; i < list.size(); ++i) {
        PathScope item(*this, std::to_string(i));
        BuildObject(list[i], scene, object);
      }
    }
    return *object;
  }

  // Reserved keys are those the caller handles itself; any other key must match a field of the
  // type. Fields that the JSON leaves out are not touched. The instance must come from InstanceOf
  // of the same type, because the field loaders take it untyped.
  void LoadFieldsOf(const TypeInfo& type, void* instance, const Json& j,
                    std::initializer_list<const char*> reserved) {
    for (const auto& [key, value] : j.items()) {
      bool skip = false;
      for (const char* r : reserved) skip = skip || key == r;
      if (skip) continue;
      PathScope scope(*this, key);
      const FieldInfo* f = type.FindField(key);
      if (!f) Fail(type.name() + " has no field '" + key + "'");
      f->load(instance, value, *this);
    }
  }

  // A missing "type" is reported at the enclosing object, while an unknown type or one of the
  // wrong kind is reported at the "type" key, whose scope opens only after the name is read.
  const TypeInfo& TypeNamed(const Json& j, TypeInfo::Kind kind) {
    if (!j.is_object()) Fail("expected an object with a \"type\"");
    if (!j.contains("type") || !j.at("type").is_string()) Fail("missing \"type\"");
    const std::string name = j.at("type").get<std::string>();
    const TypeInfo* type = registry().Find(name);
    PathScope scope(*this, "type");
    if (!type) Fail("unknown type '" + name + "'");
    if (type->kind() != kind)
      Fail("'" + name + "' is not a " +
           (kind == TypeInfo::Kind::Component ? "component" : "data asset") + " type");
    return *type;
  }

  // "enabled" belongs to every component rather than to the fields of one type, so it is read here
  // and reserved in the field load.
  void BuildComponent(const Json& j, SceneObject& object) {
    const TypeInfo& type = TypeNamed(j, TypeInfo::Kind::Component);
    Component* c = object.AddComponent(type);
    if (j.contains("enabled")) {
      PathScope scope(*this, "enabled");
      bool enabled = true;
      Codec<bool>::Load(j.at("enabled"), enabled, *this);
      c->SetEnabled(enabled);
    }
    LoadFieldsOf(type, type.InstanceOf(*c), j, {"type", "enabled"});
  }

 private:
  ContentLibrary& library_;
  std::string label_;
  Mode mode_;
  // Segments from the top of the file to the value being read; pushes and pops must pair up, which
  // PathScope takes care of.
  std::vector<std::string> path_;
  std::vector<std::function<void()>> deferred_;
  // Top-level objects in file order, filled in Scene mode only; root_ is its counterpart for
  // Template mode.
  std::vector<SceneObject*> roots_;
  SceneObject* root_ = nullptr;
};

// Keeps the parsed JSON and walks it again for every Build, so each use gets a separate object
// tree without reading the file again.
class ContentLibrary::JsonTemplate final : public Template {
 public:
  JsonTemplate(ContentLibrary& library, std::string name, std::string label, Json json)
      : Template(std::move(name)),
        library_(library),
        label_(std::move(label)),
        json_(std::move(json)) {}

  SceneObject& Build(Engine& engine, Scene& scene) const override {
    (void)engine;
    library_.building_.push_back(this);
    // Takes the template off the stack on a return and on a throw alike. A leftover entry would
    // make later uses of the template fail as if it contained itself.
    struct Done {
      ContentLibrary& library;
      ~Done() { library.building_.pop_back(); }
    } done{library_};
    FileLoader loader(library_, label_, FileLoader::Mode::Template);
    SceneObject& root = loader.BuildObject(json_, scene, nullptr);
    // Runs before the using file continues, so paths inside the template resolve against its own
    // root and cannot reach the objects around it.
    loader.RunDeferred();
    return root;
  }

 private:
  ContentLibrary& library_;
  std::string label_;
  Json json_;
};

ContentLibrary::ContentLibrary(Engine& engine, fs::path root)
    : engine_(engine), root_(std::move(root)) {
  const Json build = ReadJson("build.json");
  // No fields of an asset are loaded here; the loader serves only as the context that labels
  // errors with the file and path.
  FileLoader ctx(*this, "build.json", FileLoader::Mode::Asset);
  if (!build.is_object() || !build.contains("scenes"))
    ctx.Fail("expected {\"scenes\": [names in build order]}");
  for (const auto& [key, _] : build.items())
    if (key != "scenes") ctx.Fail("unknown key '" + key + "'");
  PathScope scope(ctx, "scenes");
  Codec<std::vector<std::string>>::Load(build.at("scenes"), buildList_, ctx);
  if (buildList_.empty()) ctx.Fail("the build list is empty");
}

ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::IsBuilding(const Template& t) const {
  return std::find(building_.begin(), building_.end(), &t) != building_.end();
}

// The constructor reads build.json, so a bad build list throws before the engine has been given a
// service or a scene source.
ContentLibrary& ContentLibrary::Install(Engine& engine, fs::path root) {
  ContentLibrary& lib =
      engine.AddService(std::make_unique<ContentLibrary>(engine, std::move(root)));
  engine.SetSceneSource(&lib);
  return lib;
}

Json ContentLibrary::ReadJson(const fs::path& relative) const {
  const std::string label = relative.generic_string();
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) throw ContentError(label + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ContentError(label + ": cannot read the file");
  // Text that does not parse has no JSON path yet, so the error is placed at "/".
  try {
    return ParseJsonText(text.str());
  } catch (const JsonTextError& e) {
    throw ContentError(label + ": /: " + e.what());
  }
}

// Gives a path relative to the root, such as "assets/Rifle.json", which callers also use as the
// error label. A refused name and a missing file both give nullopt.
std::optional<fs::path> ContentLibrary::Locate(std::string_view folder, std::string_view name,
                                               std::string_view extension) const {
  // Names are plain file names: nothing in content may reach outside its folder.
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos)
    return std::nullopt;
  fs::path rel = fs::path(folder) / (std::string(name) + std::string(extension));
  if (fs::is_regular_file(root_ / rel)) return rel;
  return std::nullopt;
}

std::string ContentLibrary::SceneName(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= SceneCount()) return "";
  return buildList_[static_cast<size_t>(buildIndex)];
}

// A name listed twice gives its first index, and one not on the list gives -1.
int ContentLibrary::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void ContentLibrary::BuildScene(const std::string& name, Engine& engine, Scene& scene) {
  (void)engine;
  const auto rel = Locate("scenes", name, ".json");
  if (!rel) throw ContentError("scenes/" + name + ".json: cannot open the file");
  const Json j = ReadJson(*rel);
  FileLoader loader(*this, rel->generic_string(), FileLoader::Mode::Scene);
  if (!j.is_object() || !j.contains("objects")) loader.Fail("expected {\"objects\": [...]}");
  for (const auto& [key, _] : j.items())
    if (key != "objects") loader.Fail("unknown scene key '" + key + "'");
  PathScope scope(loader, "objects");
  const Json& list = j.at("objects");
  if (!list.is_array()) loader.Fail("expected an array of objects");
  for (size_t i = 0; i < list.size(); ++i) {
    PathScope item(loader, std::to_string(i));
    loader.BuildObject(list[i], scene, nullptr);
  }
  // Waits until every top-level object exists, so the first object in the file may refer to the
  // last.
  loader.RunDeferred();
}

// A cached asset wins, then assets/, then resources/, so a file in assets/ hides one of the same
// name in resources/.
Asset* ContentLibrary::FindAsset(std::string_view name) {
  if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
  auto rel = Locate("assets", name, ".json");
  if (!rel) rel = Locate("resources", name, ".json");
  if (!rel) return nullptr;
  const Json j = ReadJson(*rel);
  FileLoader loader(*this, rel->generic_string(), FileLoader::Mode::Asset);
  if (!j.is_object() || !j.contains("type")) return nullptr;  // a template, not an asset
  const TypeInfo& type = loader.TypeNamed(j, TypeInfo::Kind::Asset);
  std::unique_ptr<Object> made = engine_.types().Create(type);
  // The cast relies on TypeNamed having refused every type that is not of the Asset kind.
  auto* asset = static_cast<engine::Asset*>(made.release());
  asset->SetAssetName(std::string(name));
  // Registered before its fields load, so that assets may refer to each other in cycles.
  auto [it, _] = assets_.emplace(std::string(name), std::unique_ptr<engine::Asset>(asset));
  try {
    loader.LoadFieldsOf(type, type.InstanceOf(*asset), j, {"type"});
    loader.RunDeferred();
  } catch (...) {
    // Without this, a later lookup would return the half-loaded asset from the cache instead of
    // reporting the error again. The iterator is still valid because inserting into a std::map
    // does not invalidate it.
    assets_.erase(it);
    throw;
  }
  return asset;
}

// The asset must not be null. A name already in use gets the new asset and the old one is
// destroyed, so replace one only when nothing still points to it.
engine::Asset& ContentLibrary::AddAsset(std::string name, std::unique_ptr<engine::Asset> asset) {
  asset->SetAssetName(name);
  engine::Asset& ref = *asset;
  assets_[std::move(name)] = std::move(asset);
  return ref;
}

const Template* ContentLibrary::FindTemplate(std::string_view name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  auto rel = Locate("templates", name, ".json");
  if (!rel) {
    rel = Locate("resources", name, ".json");
    if (!rel) return nullptr;
  }
  Json j = ReadJson(*rel);
  if (j.is_object() && j.contains("type")) return nullptr;  // an asset, not a template
  // Stored before the trial build: a template that names itself then finds this entry and is
  // stopped by IsBuilding, rather than being read and tried again without end.
  auto [it, _] = templates_.emplace(
      std::string(name), std::make_unique<JsonTemplate>(*this, std::string(name),
                                                        rel->generic_string(), std::move(j)));
  // A trial build finds every content error now rather than at the first instantiation.
  try {
    // When the lookup comes from inside an object being built, the nesting counter is already
    // raised, so the trial is held to the same depth as the build that follows.
    Scene scratch(-1, "template check", -1);
    it->second->Build(engine_, scratch);
  } catch (...) {
    templates_.erase(it);
    throw;
  }
  return it->second.get();
}

// Not cached: each call reads the file again and returns its bytes unchanged.
std::optional<std::string> ContentLibrary::LoadText(std::string_view name) const {
  const auto rel = Locate("resources", name, ".txt");
  if (!rel) return std::nullopt;
  std::ifstream in(root_ / *rel, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses Template mode, so references in the description resolve within the new tree and not against
// other objects of the scene.
SceneObject& ContentLibrary::BuildObject(const Json& description, Scene& scene,
                                         const std::string& fileLabel) {
  FileLoader loader(*this, fileLabel, FileLoader::Mode::Template);
  SceneObject& root = loader.BuildObject(description, scene, nullptr);
  loader.RunDeferred();
  return root;
}

void ContentLibrary::CheckAll() {
  for (const std::string& name : buildList_) {
    Scene scratch(-1, name, BuildIndexOf(name));
    BuildScene(name, engine_, scratch);
  }
  for (const char* folder : {"templates", "assets", "resources"}) {
    if (!fs::is_directory(root_ / folder)) continue;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string stem = entry.path().stem().string();
      // FindAsset gives null when there is no asset file of that name or the file has no "type";
      // the name is then tried as a template.
      if (!FindAsset(stem)) FindTemplate(stem);
    }
  }
}

}  // namespace engine

#pragma once
// Scenes: the loaded sets of scene objects, and the asynchronous load operation.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
 public:
  Scene(int id, std::string name, int buildIndex)
      : id_(id), name_(std::move(name)), buildIndex_(buildIndex) {}

  // Unique for every load: loading the same scene again gives a different id.
  int id() const { return id_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  bool isPersistent() const { return buildIndex_ == kPersistentIndex; }
  std::vector<SceneObject*> rootObjects() const;
  // Every object of the scene, roots and descendants, in creation order.
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  static constexpr int kPersistentIndex = -2;

 private:
  friend class Engine;
  int id_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

// A scene load in progress. Progress runs 0 .. 0.9 while the scene is built and waits at
// 0.9 while activation is held back; activation replaces the active scene at the end of
// a frame, after which isDone() is true and progress is 1.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class Engine;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  double startedReal = 0;
  std::unique_ptr<Scene> staged;
};

}  // namespace engine

#pragma once
// The components of one type that are enabled on active objects, kept per engine as they
// are enabled and disabled, so the renderer walks them every frame without gathering (and
// allocating) a list of the scene's objects. In the order they were enabled.

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"

namespace render {

template <class T>
class EnabledList {
 public:
  static const std::vector<T*>& Of(engine::Engine& engine) { return Items(engine); }
  static void Add(T& component) {
    std::vector<T*>& items = Items(component.engine());
    if (std::find(items.begin(), items.end(), &component) == items.end())
      items.push_back(&component);
  }
  static void Remove(T& component) {
    std::vector<T*>& items = Items(component.engine());
    items.erase(std::remove(items.begin(), items.end(), &component), items.end());
  }

 private:
  static std::vector<T*>& Items(engine::Engine& engine) {
    return engine.Local<EnabledList<T>>().items_;
  }
  std::vector<T*> items_;
};

}  // namespace render

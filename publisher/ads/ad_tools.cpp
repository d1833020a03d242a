/*
 * Tracks pressed control names in state kept by the current engine, and shows a name on the test
 * panel when it enters the list. PressButton adds and PressButtonFinish removes, both initialising
 * the state on first use; without a current engine they do nothing.
 */
#include "publisher/ads/ad_tools.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "publisher/ui/native_test_manager.h"

namespace publisher {

namespace {
// Kept by the engine, so a new engine starts with nothing tracked.
struct ADToolsState {
  bool inited = false;
  std::vector<std::string> pressed;
};

ADToolsState* State() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  return &e->Local<ADToolsState>();
}
}  // namespace

bool ADTools::_isInited() {
  const ADToolsState* s = State();
  return s && s->inited;
}

const std::vector<std::string>& ADTools::pressedBtnName() {
  // Returned by reference when no engine is current, so it has to outlive the call.
  static const std::vector<std::string> kNone;
  const ADToolsState* s = State();
  return s ? s->pressed : kNone;
}

void ADTools::InitTools() {
  if (ADToolsState* s = State()) {
    // Names still tracked are forgotten too, so their next press is reported again.
    s->pressed.clear();
    s->inited = true;
  }
}

void ADTools::PressButton(const std::string& _name) {
  ADToolsState* s = State();
  if (!s) return;
  if (!s->inited) InitTools();
  if (std::find(s->pressed.begin(), s->pressed.end(), _name) != s->pressed.end()) return;
  s->pressed.push_back(_name);
  NativeTestManager::ShowTestNative("触发弹窗的对象名称为：" + _name);
}

void ADTools::PressButtonFinish(const std::string& _name) {
  ADToolsState* s = State();
  if (!s) return;
  if (!s->inited) InitTools();
  std::erase(s->pressed, _name);
}

}  // namespace publisher

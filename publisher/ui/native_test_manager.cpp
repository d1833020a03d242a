/*
 * Shows a test message on a panel that is created on demand and then reused. The static calls
 * first make sure a panel exists: instantiating the template runs OnCreated, which registers the
 * new component, so instance() finds it straight afterwards. The message then goes to Open, which
 * sets the label and consults the slide flags kept by PopOutPanel to decide whether a slide must
 * start.
 */
#include "publisher/ui/native_test_manager.h"

#include "platform/content/content_library.h"
#include "platform/core/codec.h"

namespace publisher {

void NativeTestManager::Register(engine::TypeRegistry& r) {
  r.Enum<popDir>("NativeTestManager.popDir", {{"Horizontal", 0}, {"Vertical", 1}});
  auto b = r.Component<NativeTestManager>("NativeTestManager");
  RegisterPanelFields(b);
  b.Field("_infoText", &NativeTestManager::_infoText)
      .Field("_defaultInfo", &NativeTestManager::_defaultInfo)
      .Field("_popOutDirection", &NativeTestManager::_popOutDirection)
      .Method("OpenPanel", static_cast<void (NativeTestManager::*)(const std::string&)>(
                               &NativeTestManager::OpenPanel));
}

void NativeTestManager::OnCreated() {
  // A second panel stays as it is, unregistered: only the first serves ShowTestNative.
  if (Registration::Of(engine())) return;
  Registration::Claim(*this);
  object().KeepAlive();
}

void NativeTestManager::OnDestroyed() {
  Registration::Release(*this);
}

// Slide computes its sizes from initSize, not from the current size, so this reset does not shift
// where a slide ends.
void NativeTestManager::OnFirstFrame() {
  SetSize(initSize);
}

void NativeTestManager::initNativeTestManager() {
  // Returning early also protects _defaultInfo: once a message has replaced the label's text, the
  // authored text could no longer be read from it.
  if (instance()) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::ContentLibrary* library = engine::ContentLibrary::Of(*e);
  const engine::Template* canvas = library ? library->FindTemplate(kResourceName) : nullptr;
  if (!canvas) {
    e->log().Write(std::string("测试面板：没有资源 ") + kResourceName);
    return;
  }
  e->Instantiate(*canvas);
  // Null here means that instantiation registered no panel, so there is nothing to open and the
  // callers' own null check ends the request.
  NativeTestManager* made = instance();
  if (!made) {
    e->log().Write(std::string("测试面板：") + kResourceName + " 的根上没有 NativeTestManager");
    return;
  }
  // Must run before the first Open overwrites the label. Without a label, _defaultInfo keeps the
  // value it got from content.
  if (ui::TextLabel* label = made->_infoText.Get()) made->_defaultInfo = label->text;
}

void NativeTestManager::ShowTestNative(const std::string& info) {
  initNativeTestManager();
  if (NativeTestManager* panel = instance()) panel->OpenPanel(info);
}

void NativeTestManager::ShowTestNative() {
  initNativeTestManager();
  if (NativeTestManager* panel = instance()) panel->OpenPanel();
}

void NativeTestManager::Open(const std::optional<std::string>& info) {
  if (PanelInCloseAnimal) StopSlide();
  if (ui::TextLabel* label = _infoText.Get()) label->text = info ? *info : _defaultInfo;
  // One opening slide at a time: a second message during the opening only changes the text.
  if (!_openPanel && !PanelInOpenAnimal) StartOpening();
}

void NativeTestManager::ClosePanel() {
  if (PanelInOpenAnimal) StopSlide();
  if (_openPanel && !PanelInCloseAnimal) StartClosing();
}

}  // namespace publisher

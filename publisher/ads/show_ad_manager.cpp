/*
 * Turns presses of buttons and toggles into ad requests chosen by the control's name. After a
 * scene load, isNewScene waits until the scene is ready, then CreateListener collects the controls
 * and hooks them. Each hook reports to ClickEvent, which applies key-held edits to the lists
 * before it dispatches through checkButton. The static functions reach the lists through the
 * registered instance, so without it or its asset a press requests nothing.
 */
#include "publisher/ads/show_ad_manager.h"

#include <algorithm>

#include "platform/content/content_library.h"
#include "platform/input/input_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "publisher/ads/qv_ad_manager.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

namespace {
constexpr float kRescanDelay = 1.0f;
constexpr float kSceneRetryDelay = 0.5f;

// Answers false without an engine or input system, which also turns the list edits off.
bool Held(input::Key key) {
  engine::Engine* e = engine::Engine::Current();
  input::InputSystem* keys = e ? input::InputSystem::Of(*e) : nullptr;
  return keys && keys->GetKey(key);
}

// Points into the loaded asset itself, so an edit through the result is seen by the next lookup.
BtnList* ListOf(ADType type) {
  ADList* lists = ShowADManager::RegistryAsset();
  return lists ? lists->ListOf(type) : nullptr;
}

// The handler reads the name at press time, so a control renamed since the scan reports
// its current name.
void Report(const engine::Ref<engine::SceneObject>& control) {
  if (engine::SceneObject* o = control.Get()) ShowADManager::ClickEvent(o->name());
}
}  // namespace

// The names isNewScene and RefreshBtnList_Con are also passed to Schedule as strings, so a rename
// has to cover both places.
void ShowADManager::Register(engine::TypeRegistry& r) {
  r.Component<ShowADManager>("ShowADManager")
      .Method("isNewScene", &ShowADManager::isNewScene)
      .Method("RefreshBtnList_Con", &ShowADManager::RefreshBtnList_Con)
      .Method("SetUp", &ShowADManager::SetUp);
}

void ShowADManager::OnCreated() {
  if (!Registration::Claim(*this)) return;  // a copy destroys itself
  engine::ContentLibrary* library = engine::ContentLibrary::Of(engine());
  try {
    _adList = library ? library->GetAsset<ADList>(ADList::kResourceName) : nullptr;
  } catch (const std::exception& ex) {
    // A failed load is not fatal: _adList stays null, the controls are still hooked, and their
    // presses find no list.
    LogLine(std::string("按钮检测器：按钮注册表 btnManager 无法加载：") + ex.what());
  }
  if (!_adList) LogLine("按钮检测器：没有按钮注册表 btnManager，按钮不会弹出广告");
  object().KeepAlive();
  engine::Ref<ShowADManager> self = this;
  sceneLoadedHandle_ = engine().sceneLoaded.Add([self](engine::Scene&) {
    if (ShowADManager* registry = self.Get()) registry->isNewScene();
  });
  // The current scene may have finished loading before the subscription above, so it is checked
  // once directly.
  isNewScene();
}

void ShowADManager::OnDestroyed() {
  engine().sceneLoaded.Remove(sceneLoadedHandle_);
  if (Registration::Release(*this)) _adList = nullptr;
}

void ShowADManager::SetUp() {
  QV_KuoZhan::Zero(transform());
  LogLine("按钮检测器已就绪");
  if (!object().GetComponent<QVADManager>()) object().AddComponent<QVADManager>();
  if (object().name() != QVADManager::kObjectName) object().SetName(QVADManager::kObjectName);
}

// Runs on the sceneLoaded event, at creation and as its own retry. _thisScene changes only in
// CreateListener, so a late retry for a scene that was already scanned returns at the first test.
void ShowADManager::isNewScene() {
  LogLine("检测场景加载是否完成");
  engine::Scene* active = engine().activeScene();
  if (active && _thisScene == active->id()) return;
  if (active && active->isLoaded()) {
    CreateListener();
  } else if (!IsScheduled("isNewScene")) {
    Schedule("isNewScene", kSceneRetryDelay);
  }
}

// Needs a non-null active scene, which isNewScene has checked before the call.
void ShowADManager::CreateListener() {
  _allButton.clear();
  _allToggle.clear();
  engine::Scene& active = *engine().activeScene();
  _thisScene = active.id();
  LogLine("新场景已加载，场景名字" + active.name());
  // Only dead entries go. Clearing hooked_ like the two lists above would give controls that
  // survive the scene change a second handler.
  std::erase_if(hooked_, [](const engine::Ref<ui::Selectable>& c) { return !c; });
  for (engine::SceneObject* o : engine().AllObjects()) {
    if (ui::Button* b = o->GetComponent<ui::Button>()) _allButton.push_back(b);
    if (ui::Toggle* t = o->GetComponent<ui::Toggle>()) _allToggle.push_back(t);
  }
  for (const engine::Ref<ui::Button>& b : _allButton) Hook(*b);
  for (const engine::Ref<ui::Toggle>& t : _allToggle) Hook(*t);
}

// Adds to the lists without clearing them, so controls created after the scene scan are picked up
// and known ones keep their place.
void ShowADManager::RefreshBtnList_Con() {
  for (engine::SceneObject* o : engine().AllObjects()) {
    if (ui::Button* b = o->GetComponent<ui::Button>();
        b && std::find(_allButton.begin(), _allButton.end(), engine::Ref<ui::Button>(b)) ==
                 _allButton.end()) {
      Hook(*b);
      _allButton.push_back(b);
    }
    if (ui::Toggle* t = o->GetComponent<ui::Toggle>();
        t && std::find(_allToggle.begin(), _allToggle.end(), engine::Ref<ui::Toggle>(t)) ==
                 _allToggle.end()) {
      Hook(*t);
      _allToggle.push_back(t);
    }
  }
}

// Compares with live controls only: a destroyed one yields null, so a new control at a reused
// address is not taken for it.
bool ShowADManager::Hooked(const ui::Selectable& control) const {
  return std::any_of(hooked_.begin(), hooked_.end(),
                     [&](const engine::Ref<ui::Selectable>& c) { return c.Get() == &control; });
}

// The handler captures the scene object and not this registry, because Report is static and looks
// the registry up again at each press.
void ShowADManager::Hook(ui::Button& button) {
  if (Hooked(button)) return;
  hooked_.push_back(&button);
  button.clicked.Add(
      [control = engine::Ref<engine::SceneObject>(&button.object())] { Report(control); });
}

void ShowADManager::Hook(ui::Toggle& toggle) {
  if (Hooked(toggle)) return;
  hooked_.push_back(&toggle);
  // On and off alike.
  toggle.valueChanged.Add(
      [control = engine::Ref<engine::SceneObject>(&toggle.object())](bool) { Report(control); });
}

bool ShowADManager::checkButton(ADType ad_type, const std::string& btn_name) {
  const BtnList* list = ListOf(ad_type);
  return list && list->Contains(btn_name);
}

// The result says whether the name is listed, not whether anything ran: a listed name with a null
// function still gives true.
bool ShowADManager::checkButton(ADType ad_type, const std::string& btn_name, void (*ADMethpd)()) {
  if (!checkButton(ad_type, btn_name)) return false;
  if (ADMethpd) ADMethpd();
  return true;
}

// With A and N held, pressing "Start" appends "Start" to the first list; a second such press finds
// it there and adds nothing.
void ShowADManager::AdAddBtn(input::Key key_1, input::Key key_2, ADType adType,
                             const std::string& btn_name) {
  if (!Held(key_1) || !Held(key_2)) return;
  BtnList* list = ListOf(adType);
  if (list && !list->Contains(btn_name)) list->Add(btn_name);
}

void ShowADManager::AdRemoveBtn(input::Key key_1, input::Key key_2, const std::string& btn_name) {
  ADList* lists = RegistryAsset();
  if (!Held(key_1) || !Held(key_2) || !lists) return;
  // Removal changes the names inside a list, not the collection being walked, so the loop stays
  // valid.
  for (BtnList& list : lists->按钮列表)
    if (list.Contains(btn_name)) list.Remove(btn_name);
}

// Static so that it can be passed to checkButton as a plain function; the scan itself is scheduled
// on the registered instance, and controls that appear during the delay are found too.
void ShowADManager::RefreshBtnList() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  e->log().Write("更新列表");
  if (ShowADManager* registry = Instance()) registry->Schedule("RefreshBtnList_Con", kRescanDelay);
}

void ShowADManager::ClickEvent(const std::string& btn_name) {
  using input::Key;
  // Edits first, so that the press which files a name already dispatches by it.
  AdAddBtn(Key::A, Key::N, ADType::OV都弹广告按钮, btn_name);
  AdAddBtn(Key::A, Key::O, ADType::OPPO广告的按钮, btn_name);
  AdAddBtn(Key::A, Key::V, ADType::VIVO广告的按钮, btn_name);
  AdAddBtn(Key::T, Key::N, ADType::测试原生的按钮, btn_name);
  AdAddBtn(Key::T, Key::I, ADType::测试插屏的按钮, btn_name);
  AdAddBtn(Key::T, Key::P, ADType::游戏操作的按钮, btn_name);
  AdAddBtn(Key::T, Key::V, ADType::激励广告的按钮, btn_name);
  AdAddBtn(Key::H, Key::D, ADType::不接广告的按钮, btn_name);
  AdAddBtn(Key::T, Key::C, ADType::更新列表的按钮, btn_name);
  // Runs after the additions, so with H, T and D held the name is filed by H+D and then removed
  // again by T+D.
  AdRemoveBtn(Key::T, Key::D, btn_name);

  // The results are ignored here, so lists add up: a name in both the OV and the OPPO list calls
  // ShowOPPO twice, once through ShowOV.
  checkButton(ADType::OV都弹广告按钮, btn_name, [] { QVADManager::ShowOV(); });
  checkButton(ADType::OPPO广告的按钮, btn_name, &QVADManager::ShowOPPO);
  checkButton(ADType::VIVO广告的按钮, btn_name, &QVADManager::ShowVIVO);
  checkButton(ADType::测试原生的按钮, btn_name, &QVADManager::ShowTestNative);
  checkButton(ADType::测试插屏的按钮, btn_name, &QVADManager::ShowTestTable);
  checkButton(ADType::更新列表的按钮, btn_name, &ShowADManager::RefreshBtnList);

  if (checkButton(ADType::游戏操作的按钮, btn_name, &QVADManager::ShowADOnPlay)) return;
  if (checkButton(ADType::激励广告的按钮, btn_name)) return;
  checkButton(ADType::不接广告的按钮, btn_name);
}

}  // namespace publisher

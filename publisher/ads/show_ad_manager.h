#pragma once
// ShowADManager: the ad button registry at work. It sits with QVADManager on the scene
// object "QV_ADManager", kept alive across scene loads, and gives every button and toggle
// of each newly loaded scene a handler that reports the control's name to ClickEvent. A
// press is then looked up in the nine lists of the registry asset "btnManager" (ADList):
//
//   list 0 OV都弹广告按钮   ShowOPPO, ShowVIVO        list 5 游戏操作的按钮  ShowADOnPlay
//   list 1 OPPO广告的按钮   ShowOPPO                  list 6 激励广告的按钮  nothing
//   list 2 VIVO广告的按钮   ShowVIVO                  list 7 不接广告的按钮  nothing
//   list 3 测试原生的按钮   ShowTestNative            list 8 更新列表的按钮  rescan after 1 s
//   list 4 测试插屏的按钮   ShowTestTable ("ShowTestChaPing")
//
// Lists 0 to 4 and 8 each fire on their own, in that order; then list 5, and only for a
// name not in list 5, lists 6 and 7 (which do nothing). While the game runs, holding a key
// pair while pressing a control files its name under a list first (A+N 0, A+O 1, A+V 2,
// T+N 3, T+I 4, T+P 5, T+V 6, H+D 7, T+C 8; T+D removes it from every list), so the press
// that made an edit already dispatches by it. Edits stay in memory.
//
// Every control gets one handler, however many scans find it: a control kept alive
// across scene loads is found again by each rebuild and still dispatches once a press.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"
#include "platform/input/keys.h"
#include "publisher/ads/ad_list.h"

namespace ui {
class Button;
class Toggle;
class Selectable;
}  // namespace ui

namespace publisher {

class ShowADManager final : public engine::Component {
 public:
  // The scene whose controls were last scanned (its id; 0 before the first scan).
  int _thisScene = 0;
  std::vector<engine::Ref<ui::Button>> _allButton;
  std::vector<engine::Ref<ui::Toggle>> _allToggle;

  static ShowADManager* Instance() { return Registration::Get(); }
  static ShowADManager* ShowADOnAnyWhereInstance() { return Instance(); }
  // The registered registry's asset; null when there is none.
  static ADList* RegistryAsset() {
    ShowADManager* registry = Instance();
    return registry ? registry->_adList : nullptr;
  }

  // One press of the control named `btn_name`.
  static void ClickEvent(const std::string& btn_name);
  static bool checkButton(ADType ad_type, const std::string& btn_name);
  // As above; when listed and `ADMethpd` is set, runs it.
  static bool checkButton(ADType ad_type, const std::string& btn_name, void (*ADMethpd)());
  // Appends the name to the list of `adType` when both keys are held and it is not there.
  static void AdAddBtn(input::Key key_1, input::Key key_2, ADType adType,
                       const std::string& btn_name);
  // Removes the name from every list that has it when both keys are held.
  static void AdRemoveBtn(input::Key key_1, input::Key key_2, const std::string& btn_name);
  // Logs "更新列表" and rescans for new controls after 1 s of scaled time.
  static void RefreshBtnList();
  static void ShowClickTipe(const std::string& /*info*/) {}

  // Gives controls that are not yet known a handler.
  void RefreshBtnList_Con();
  // Rebuilds the lists when the active scene is new; retries every 0.5 s until it is loaded.
  void isNewScene();
  // Set-up step: resets the transform, logs "按钮检测器已就绪", attaches a QVADManager if
  // the object has none, names the object "QV_ADManager".
  void SetUp();

  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void CreateListener();
  // Gives the control a handler unless it has one from this registry.
  void Hook(ui::Button& button);
  void Hook(ui::Toggle& toggle);
  bool Hooked(const ui::Selectable& control) const;

  using Registration = engine::SingleInstance<ShowADManager>;
  ADList* _adList = nullptr;  // of the registered registry (a copy loads none)
  // Every control this registry gave a handler (pruned of destroyed ones at each rebuild).
  std::vector<engine::Ref<ui::Selectable>> hooked_;
  engine::EventHandle sceneLoadedHandle_;
};

}  // namespace publisher

#pragma once
// The healthy-gaming reminder and the pause screen over any scene.
//
// QV_PausePanelManager owns a canvas with two panels that its set-up step builds in
// code: a tip panel (a text and a "好的" button) and a pause panel (a promotional
// picture and a "继续游戏" button). Confirming a tip opens the pause panel and asks
// the host for the OPPO and VIVO placements; continuing closes it. The manager shows
// a timed reminder (first at 1.5 x TipDelay, then every TipDelay seconds of game
// time), tips on request, and tips with a callback: the requesting object is renamed
// with the suffix "_LTQV" while its request is held, and 0.1 s after "继续游戏" it
// receives the named message it asked for and gets its name back.
//
//   auto* tips = QV_PausePanelManager::Instance();
//   tips->ShowTip(player, "OnTip", "1", "休息一下吧");   // Player gets OnTip("1") later
//
// QV_PausePanelController, on the pause panel, stops game time while the panel shows
// and holds the panel's button back for 2 real seconds.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace ui {
class Button;
class TextLabel;
}  // namespace ui

namespace publisher {

class QV_PausePanelManager final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_PausePanelManager";
  static constexpr const char* QV_TYPE = "_LTQV";
  static constexpr int kTopSortingOrder = 32767;

  // The registered manager of the running engine; null when there is none.
  static QV_PausePanelManager* Instance() { return Registration::Get(); }

  std::string 健康提示 = "健康游戏提醒：请合理安排游戏时间。";
  std::vector<std::string> 宣传图;  // picture names
  bool 定时提示 = false;
  int TipDelay = 30;  // seconds of game time
  bool 跨场景展示 = true;
  engine::Ref<engine::SceneObject> TipPanel;
  engine::Ref<ui::TextLabel> TipPanelText;
  engine::Ref<engine::SceneObject> PausePanel;

  // The held callback request, shared by all managers of the engine; GameObjectName
  // set means one is held.
  struct HeldRequest {
    engine::Ref<engine::SceneObject> GameObjectName;  // the requesting object
    std::string preGameObjectName;                    // its name before the request
    std::string MethodName;
    std::string CallBackValue;
  };
  HeldRequest& held() const { return engine().Local<HeldRequest>(); }

  float m_TimeScale = 1;  // the time scale saved when a tip was shown

  // The timed tip: shows 健康提示 (unless a callback request is held) and comes back
  // after TipDelay seconds of game time.
  void ShowTip();
  void ShowTip(const std::string& info);
  // As above, and the tip's button stays locked for `Delay` real seconds, counting down.
  void ShowTip(const std::string& info, int Delay);
  // Holds a callback request for `obj` (message `method` with `value`) and shows `info`.
  void ShowTip(engine::SceneObject& obj, const std::string& method, const std::string& value,
               const std::string& info);
  // Delivers the held request (run 0.1 s after "继续游戏").
  void CallBack();

  void ShowOV();
  // One host call without arguments; a failure is dropped without a word.
  void ShowAD(const std::string& ADName);
  // A picture of 宣传图 chosen uniformly; empty when there is none.
  std::string RandomImage();

  // The set-up step's builders.
  engine::SceneObject& CreatePanel(const std::string& PanelName);
  ui::TextLabel& CreateText(engine::SceneObject& Panel);
  ui::Button& CreateButton(engine::SceneObject& Panel, const std::string& BtnText);
  // Set-up step: names the object, puts the canvas on top with a 1280 x 720 scaler and
  // builds the panels that are missing.
  void SetUp();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  using Registration = engine::SingleInstance<QV_PausePanelManager>;
  void OnTipConfirmed();
  void OnContinue();
  void ShowTipText(const std::string& info);  // registered form of ShowTip(info)
  void ReleaseHeldRequest(bool restoreName);
  engine::Sequence ButtonDelay(engine::Ref<ui::Button> btn, int DelayTime, unsigned token);

  unsigned delayToken_ = 0;   // the newest button delay; older ones stop
  std::string delayCaption_;  // the caption a running delay restores
};

class QV_PausePanelController final : public engine::Component {
 public:
  static constexpr const char* PanelName = "QV_PausePanel";
  static constexpr float kButtonHoldSeconds = 2;  // real time

  float PauseTimeScale = 1;

  // Set-up step: names the object "QV_PausePanel".
  void SetUp();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Sequence HoldButton(engine::Ref<ui::Button> button);
};

}  // namespace publisher

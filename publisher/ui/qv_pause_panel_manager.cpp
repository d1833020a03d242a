/*
 * Builds a canvas with a tip panel and a pause panel, and runs the passage from one to the other.
 * A ShowTip form writes and shows the tip; its button leads through OnTipConfirmed to the pause
 * panel, whose controller stops game time when enabled and restores it when disabled; that panel's
 * button leads through OnContinue to CallBack if a request is held. The held request is shared by
 * the managers of one engine, and plain tips are not shown while it is set. When panels have to be
 * built, SetUp must run before OnFirstFrame, which wires the buttons it finds and hides both
 * panels.
 */
#include "publisher/ui/qv_pause_panel_manager.h"

#include "platform/core/codec.h"
#include "platform/host/host.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/selectable.h"

namespace publisher {

namespace {

// The tip panel keeps this size; SetUp stretches the pause panel over the whole canvas instead.
constexpr engine::Vec2 kPanelSize{800, 600};  // width, height
// Gap between the parent's bottom edge and the button: with kButtonHeight the button covers 63 to
// 63 + 75 = 138 units above that edge.
constexpr float kButtonInset = 63;
constexpr float kButtonHeight = 75;
constexpr float kButtonWidth = 225;
constexpr int kTextFontSize = 45;

// Gives null for an unset panel, a panel that is gone, or one without a button. The search has to
// work on a hidden panel too, since the delayed ShowTip looks its button up before it shows the
// panel. Only the first button found gets wired, so a second one placed ahead of it would take
// over its role.
ui::Button* FirstButton(const engine::Ref<engine::SceneObject>& panel) {
  engine::SceneObject* o = panel.Get();
  return o ? o->GetComponentInChildren<ui::Button>(true) : nullptr;
}

ui::TextLabel* CaptionOf(ui::Button& button) {
  return button.object().GetComponentInChildren<ui::TextLabel>(true);
}

}  // namespace

void QV_PausePanelManager::Register(engine::TypeRegistry& registry) {
  // Schedule is given "ShowTip" and "CallBack" as strings, so those names must stay the same here
  // and there. The cast picks the overload without arguments, the one the timer can run; the
  // overload with a text is registered under the separate name ShowTipText.
  registry.Component<QV_PausePanelManager>("QV_PausePanelManager")
      .Field("健康提示", &QV_PausePanelManager::健康提示)
      .Field("宣传图", &QV_PausePanelManager::宣传图)
      .Field("定时提示", &QV_PausePanelManager::定时提示)
      .Field("TipDelay", &QV_PausePanelManager::TipDelay)
      .Field("跨场景展示", &QV_PausePanelManager::跨场景展示)
      .Field("TipPanel", &QV_PausePanelManager::TipPanel)
      .Field("TipPanelText", &QV_PausePanelManager::TipPanelText)
      .Field("PausePanel", &QV_PausePanelManager::PausePanel)
      .Field("m_TimeScale", &QV_PausePanelManager::m_TimeScale)
      .Method("ShowTip",
              static_cast<void (QV_PausePanelManager::*)()>(&QV_PausePanelManager::ShowTip))
      .Method("ShowTipText", &QV_PausePanelManager::ShowTipText)
      .Method("CallBack", &QV_PausePanelManager::CallBack)
      .Method("ShowOV", &QV_PausePanelManager::ShowOV)
      .Method("SetUp", &QV_PausePanelManager::SetUp);
}

// ---- set-up step and builders ----

void QV_PausePanelManager::SetUp() {
  // Can be run again: components and panels that exist are kept and only missing ones are added,
  // while the canvas and scaler settings are written each time.
  if (object().name() != kObjectName) object().SetName(kObjectName);
  ui::Canvas* canvas = object().GetComponent<ui::Canvas>();
  if (!canvas) canvas = object().AddComponent<ui::Canvas>();
  canvas->sortingOrder = kTopSortingOrder;
  ui::CanvasScaler* scaler = object().GetComponent<ui::CanvasScaler>();
  if (!scaler) scaler = object().AddComponent<ui::CanvasScaler>();
  scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  // Follow the height: a landscape phone of any width keeps the 720 units the 600-high
  // panels need (matching the width would leave 590 of them at 2340 x 1080).
  scaler->matchWidthOrHeight = 1;

  if (!TipPanel) {
    engine::SceneObject& tip = CreatePanel("TipPanel");
    TipPanel = &tip;
    // A label assigned beforehand stays in use, and the new panel then gets only its button.
    if (!TipPanelText) {
      ui::TextLabel& text = CreateText(tip);
      text.verticalOverflow = ui::VerticalOverflow::Overflow;
      text.horizontalOverflow = ui::HorizontalOverflow::Wrap;
      ui::LayoutRect* rect = text.object().GetComponent<ui::LayoutRect>();
      rect->anchoredPosition = {0, 50};
      rect->SetSizeWithCurrentAnchors(ui::Axis::Vertical, 300);
      rect->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 600);
      // Filler text: each ShowTip form writes its own before it shows the panel.
      text.text = "记得修改一下这个的尺寸";
      TipPanelText = &text;
    }
    CreateButton(tip, "好的");
  }
  if (!PausePanel) {
    engine::SceneObject& pause = CreatePanel("PausePanel");
    ui::Button& button = CreateButton(pause, "继续游戏");
    QV_PausePanelController* controller = pause.AddComponent<QV_PausePanelController>();
    // Renames the object from "PausePanel" to "QV_PausePanel", the child name OnFirstFrame looks
    // for when the reference is unset.
    controller->SetUp();
    // The size of the manager's own rectangle, the whole canvas, at every screen size.
    ui::LayoutRect* rect = pause.GetComponent<ui::LayoutRect>();
    // Anchors on opposite corners with no size difference make the panel follow its parent. At
    // 2340 x 1080 the scaler's factor is 1080 / 720 = 1.5, so the panel becomes 1560 x 720 units
    // rather than the 800 x 600 from CreatePanel.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    button.object().GetComponent<ui::LayoutRect>()->anchoredPosition = {0, 350};
    // Stored inactive, because enabling this panel makes its controller set the time scale to 0.
    pause.SetActive(false);
    PausePanel = &pause;
  }
}

// The Image added here is the panel's background, and on the pause panel it is also what
// OnTipConfirmed puts the promotional picture on.
engine::SceneObject& QV_PausePanelManager::CreatePanel(const std::string& PanelName) {
  engine::SceneObject& panel = engine().CreateObject(PanelName);
  panel.transform().SetParent(&transform(), false);
  panel.transform().SetLocalScale(engine::Vec3(1));
  ui::LayoutRect* rect = panel.AddComponent<ui::LayoutRect>();
  panel.AddComponent<ui::Image>();
  rect->anchoredPosition = {0, 0};
  rect->SetSizeWithCurrentAnchors(ui::Axis::Vertical, kPanelSize.y);
  rect->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, kPanelSize.x);
  return panel;
}

// Makes a centred black label as large as its parent. The parent must already have a LayoutRect
// with its final size: the pointer is not checked, and the size is read once, here.
ui::TextLabel& QV_PausePanelManager::CreateText(engine::SceneObject& Panel) {
  engine::SceneObject& o = engine().CreateObject("Text");
  o.transform().SetParent(&Panel.transform(), false);
  o.transform().SetLocalScale(engine::Vec3(1));
  ui::TextLabel* text = o.AddComponent<ui::TextLabel>();
  ui::LayoutRect* rect = o.AddComponent<ui::LayoutRect>();
  text->fontSize = kTextFontSize;
  text->color = {0, 0, 0, 1};
  text->alignment = ui::TextAlignment::MiddleCenter;
  rect->anchoredPosition = {0, 0};
  const engine::Vec2 size = Panel.GetComponent<ui::LayoutRect>()->size();
  rect->SetSizeWithCurrentAnchors(ui::Axis::Vertical, size.y);
  rect->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, size.x);
  return *text;
}

ui::Button& QV_PausePanelManager::CreateButton(engine::SceneObject& Panel,
                                               const std::string& BtnText) {
  engine::SceneObject& o = engine().CreateObject("Button");
  o.transform().SetParent(&Panel.transform(), false);
  o.transform().SetLocalScale(engine::Vec3(1));
  ui::LayoutRect* rect = o.AddComponent<ui::LayoutRect>();
  ui::Image* image = o.AddComponent<ui::Image>();
  image->color = {0.86f, 0.86f, 0.86f, 1};  // visible on the panel's white
  ui::Button* button = o.AddComponent<ui::Button>();
  rect->anchoredPosition = {0, 0};
  rect->SetInsetAndSizeFromParentEdge(ui::Edge::Bottom, kButtonInset, kButtonHeight);
  rect->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, kButtonWidth);
  // Comes after the button has its size, so that the caption measures 225 x 75 like the button.
  CreateText(o).text = BtnText;
  return *button;
}

// ---- run time ----

void QV_PausePanelManager::OnCreated() {
  if (!Registration::Claim(*this)) return;  // a copy: its object is on its way out
  // Reached only by the manager that won the registration, so a copy is not kept across scenes.
  if (跨场景展示) object().KeepAlive();
}

void QV_PausePanelManager::OnFirstFrame() {
  if (!Registration::IsRegistered(*this)) return;  // a copy on its way out
  // The click handlers hold this reference instead of a bare `this`, so a click that arrives after
  // the manager is gone does nothing.
  engine::Ref<QV_PausePanelManager> self = this;
  if (ui::Button* confirm = FirstButton(TipPanel)) {
    confirm->clicked.Add([self] {
      if (QV_PausePanelManager* m = self.Get()) m->OnTipConfirmed();
    });
  }
  // Must precede the search for the resume button, which would otherwise find no panel to look in.
  if (!PausePanel) {
    if (engine::SceneObject* found = object().FindChild(QV_PausePanelController::PanelName))
      PausePanel = found;
  }
  if (ui::Button* resume = FirstButton(PausePanel)) {
    resume->clicked.Add([self] {
      if (QV_PausePanelManager* m = self.Get()) m->OnContinue();
    });
  }
  engine::SetShown(TipPanel, false);
  engine::SetShown(PausePanel, false);
  // With TipDelay 30 the first reminder comes after 45 seconds; ShowTip then schedules itself
  // every 30.
  if (定时提示) Schedule("ShowTip", static_cast<float>(TipDelay) * 1.5f);
}

void QV_PausePanelManager::OnDestroyed() {
  // A copy that never held the registration stops here; going on would drop a request that belongs
  // to the registered manager.
  if (!Registration::Release(*this)) return;
  // The held request belongs to this run: no object keeps the suffix past it.
  ReleaseHeldRequest(true);
}

void QV_PausePanelManager::OnTipConfirmed() {
  engine::SetShown(TipPanel, false);
  if (engine::SceneObject* pause = PausePanel.Get()) {
    // Set before the panel is activated, so it appears with its new picture. An empty picture list
    // gives an empty name.
    if (ui::Image* image = pause->GetComponent<ui::Image>()) image->picture = RandomImage();
    pause->SetActive(true);
  }
  ShowOV();
}

void QV_PausePanelManager::OnContinue() {
  // Game time still stands at 0 here, and the delay is counted in game time, so the 0.1 s begin to
  // pass once the lines below have restored the scale.
  if (held().GameObjectName.IsSet()) Schedule("CallBack", 0.1f);
  // The panel's controller restores its own saved scale first; the tip's comes last.
  engine::SetShown(PausePanel, false);
  // Example: the scale is 1 when a plain tip is shown and 0.5 when it is confirmed. The controller
  // saved 0.5 and puts that back on closing, then this line sets 1.
  engine().SetTimeScale(m_TimeScale);
}

void QV_PausePanelManager::ShowTip() {
  m_TimeScale = engine().timeScale();
  // A held request is waiting for its own tip to be answered, so the reminder is skipped this time
  // and its text stays untouched.
  if (!held().GameObjectName.IsSet()) {
    if (ui::TextLabel* text = TipPanelText.Get()) text->text = 健康提示;
    engine::SetShown(TipPanel, true);
  }
  // Outside the condition on purpose: a skipped reminder must still book the next one, or the
  // timer would end at the first held request.
  Schedule("ShowTip", static_cast<float>(TipDelay));
}

// While a request is held the text is dropped, not queued; the log line then names the waiting
// object, and is empty otherwise.
void QV_PausePanelManager::ShowTip(const std::string& info) {
  m_TimeScale = engine().timeScale();
  LogLine(held().preGameObjectName);
  if (!held().GameObjectName.IsSet()) {
    if (ui::TextLabel* text = TipPanelText.Get()) text->text = info;
    engine::SetShown(TipPanel, true);
  }
}

void QV_PausePanelManager::ShowTipText(const std::string& info) {
  ShowTip(info);
}

void QV_PausePanelManager::ShowTip(const std::string& info, int Delay) {
  m_TimeScale = engine().timeScale();
  if (ui::Button* button = FirstButton(TipPanel)) {
    ui::TextLabel* caption = CaptionOf(*button);
    // A delay already counting on this button holds its caption; keep the real one.
    if (caption && delayToken_ == 0) delayCaption_ = caption->text;
    // The increment happens before the sequence gets its token, which makes any delay already
    // counting outdated; it notices at its next one-second step.
    StartSequence(ButtonDelay(button, Delay, ++delayToken_));
  }
  LogLine(held().preGameObjectName);
  if (!held().GameObjectName.IsSet()) {
    if (ui::TextLabel* text = TipPanelText.Get()) text->text = info;
    engine::SetShown(TipPanel, true);
  }
}

void QV_PausePanelManager::ShowTip(engine::SceneObject& obj, const std::string& method,
                                   const std::string& value, const std::string& info) {
  // A request still held gives its object its name back first: one held request at a
  // time, and no object keeps the suffix for good.
  HeldRequest& request = held();
  if (request.GameObjectName.IsSet()) {
    LogLine("弹窗回调：" + request.preGameObjectName + " 的请求被新的请求取代");
    ReleaseHeldRequest(true);
  }
  // Read after the release above. If "Player" asks twice in a row, it is called "Player_LTQV" on
  // entry, gets "Player" back, and is renamed from there, so the suffix does not pile up.
  const std::string name = obj.name();
  LogLine(name + "(" + name + QV_TYPE + ")的 " + method + " 方法调用了弹窗.\n值为：" + value +
          " ,提示信息为： " + info);
  request.GameObjectName = &obj;
  request.preGameObjectName = name;
  obj.SetName(name + QV_TYPE);
  request.MethodName = method;
  request.CallBackValue = value;
  if (ui::TextLabel* text = TipPanelText.Get()) text->text = info;
  engine::SetShown(TipPanel, true);
}

void QV_PausePanelManager::CallBack() {
  engine().SetTimeScale(m_TimeScale);
  LogLine("CallBack");
  const HeldRequest& request = held();
  // Ends quietly when no request is held, though the time scale has been restored by then.
  if (!request.GameObjectName.IsSet()) return;
  const std::string heldName = request.preGameObjectName + QV_TYPE;
  engine::SceneObject* target = request.GameObjectName.Get();
  // Delivery goes by name, so the object must be alive, active and findable under its suffixed
  // name. The suffix also tells it apart from others that share its plain name.
  if (target && target->activeInHierarchy() && engine().Find(heldName)) {
    engine().Deliver({heldName, request.MethodName, request.CallBackValue});
  } else {
    // The requester went away (or was hidden) meanwhile: nothing to deliver to, but the
    // request is over all the same.
    LogLine("CallBack：找不到 " + heldName + "，消息 " + request.MethodName + " 未送达");
  }
  // Has to follow the delivery, which needs the suffixed name still in place.
  ReleaseHeldRequest(true);
  LogLine("CallBack：");
}

// An object that is gone is skipped, but the request is cleared either way, which lets plain tips
// show again.
void QV_PausePanelManager::ReleaseHeldRequest(bool restoreName) {
  HeldRequest& request = held();
  if (restoreName) {
    if (engine::SceneObject* o = request.GameObjectName.Get())
      o->SetName(request.preGameObjectName);
  }
  request = {};
}

void QV_PausePanelManager::ShowOV() {
  ShowAD("ShowOPPO");
  ShowAD("ShowVIVO");
}

void QV_PausePanelManager::ShowAD(const std::string& ADName) {
  if (engine::Host* host = engine::Host::Of(engine())) host->Call(ADName);
}

std::string QV_PausePanelManager::RandomImage() {
  if (宣传图.empty()) return {};
  // The range includes both ends: three pictures give last = 2 and a draw of 0, 1 or 2. An empty
  // list must return earlier, as last would be -1.
  const int last = static_cast<int>(宣传图.size()) - 1;
  return 宣传图[static_cast<size_t>(engine().random().RangeInclusive(0, last))];
}

// Locks the button and counts down in its caption: with "好的" and a delay of 3 it shows "好的(3)",
// "好的(2)", "好的(1)", one real second each, then "好的" again. A delay of 0 or less skips the loop and
// unlocks at once.
engine::Sequence QV_PausePanelManager::ButtonDelay(engine::Ref<ui::Button> btn, int DelayTime,
                                                   unsigned token) {
  // Looks the label up anew at each step, since the button may vanish during a wait. Capturing btn
  // by reference holds across waits because a coroutine keeps its by-value parameters in its own
  // frame.
  auto caption = [&btn]() -> ui::TextLabel* {
    ui::Button* b = btn.Get();
    return b ? CaptionOf(*b) : nullptr;
  };
  const std::string remembered = delayCaption_;
  if (ui::Button* b = btn.Get()) b->interactable = false;
  for (int i = DelayTime; i >= 1; --i) {
    if (ui::TextLabel* t = caption()) t->text = remembered + "(" + std::to_string(i) + ")";
    co_await engine::RealSeconds(1);
    // Leaves caption and lock alone, as both now belong to the newer delay.
    if (token != delayToken_) co_return;  // a newer delay took the button over
  }
  if (ui::TextLabel* t = caption()) t->text = remembered;
  if (ui::Button* b = btn.Get()) b->interactable = true;
  // Zero means no delay is counting, which allows the next ShowTip to read the caption afresh.
  delayToken_ = 0;
}

// ---- the pause panel's controller ----

void QV_PausePanelController::Register(engine::TypeRegistry& registry) {
  registry.Component<QV_PausePanelController>("QV_PausePanelController")
      .Field("PauseTimeScale", &QV_PausePanelController::PauseTimeScale)
      .Method("SetUp", &QV_PausePanelController::SetUp);
}

void QV_PausePanelController::SetUp() {
  if (object().name() != PanelName) object().SetName(PanelName);
}

void QV_PausePanelController::OnEnabled() {
  // Must come before the scale is set to 0, or OnDisabled would restore 0 and the game would stay
  // stopped.
  PauseTimeScale = engine().timeScale();
  engine().SetTimeScale(0);
  if (ui::Button* button = object().GetComponentInChildren<ui::Button>(true)) {
    button->interactable = false;
    StartSequence(HoldButton(button));
  }
}

void QV_PausePanelController::OnDisabled() {
  engine().SetTimeScale(PauseTimeScale);
}

// Waits in real time, because game time stands still while the panel shows and a wait in game time
// would not end.
engine::Sequence QV_PausePanelController::HoldButton(engine::Ref<ui::Button> button) {
  co_await engine::RealSeconds(kButtonHoldSeconds);
  if (ui::Button* b = button.Get()) b->interactable = true;
}

}  // namespace publisher

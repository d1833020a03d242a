/*
 * Connects four scene elements with the host through named calls in both directions. Enabling an
 * element runs its SendSettingRequest, which passes the object's name, a method name and TestValue
 * to the host; the answer arrives at that method and goes through HideOnMinusOne. Names differing
 * only in the first letter are opposite directions: SetPolicy calls out, setPolicy receives. SetUp
 * should run before the first request, because the request carries whatever name the object has at
 * that moment.
 */
#include "publisher/ui/service_buttons.h"

#include <vector>

#include "platform/core/codec.h"
#include "platform/host/host.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/selectable.h"

namespace publisher {

namespace {

// Completes the log line of a failed call, which for SetPolicy reads "接口：SetPolicy(String
// GameObjectName,String Method,String CallbackValue)没有实现".
constexpr const char* kThreeArgumentSuffix =
    "(String GameObjectName,String Method,String CallbackValue)没有实现";
constexpr const char* kNoArgumentSuffix = "()没有实现";

// One host call; false when it could not be made (no host, no such method, an error).
bool CallHost(engine::Engine& engine, const std::string& method,
              const std::vector<std::string>& args) {
  // A missing host and a failed call both come back as false, so callers need no check of their
  // own.
  engine::Host* host = engine::Host::Of(engine);
  return host && host->Call(method, args).ok;
}

// Calls the host and, on failure, logs "接口：" + method + suffix.
void CallHostOrLog(engine::Component& caller, const std::string& method,
                   const std::vector<std::string>& args, const char* failureSuffix) {
  if (!CallHost(caller.engine(), method, args)) caller.LogLine("接口：" + method + failureSuffix);
}

// Renames the object when it is named otherwise; answers whether it did.
bool EnsureName(engine::SceneObject& object, const char* name) {
  // Returning false for a name that already fits lets the set-up steps log a reset only when one
  // took place.
  if (object.name() == name) return false;
  object.SetName(name);
  return true;
}

ui::TextLabel* LabelUnder(const engine::SceneObject& object) {
  return object.GetComponentInChildren<ui::TextLabel>(true);
}

}  // namespace

// The comparison is exact, so only the text "-1" hides. The log line comes first, while the object
// is still active. Enabling the object again sends a new setting request.
bool HostServedElement::HideOnMinusOne(const std::string& value) {
  if (value != "-1") return false;
  LogLine("隐藏" + object().name());
  object().SetActive(false);
  return true;
}

// ---- CleanPackageData ----

void CleanPackageData::Register(engine::TypeRegistry& registry) {
  // TestValue belongs to the base class, so `&CleanPackageData::TestValue` is a pointer to a
  // member of HostServedElement; the field type is therefore spelled out, here and in the other
  // three elements.
  registry.Component<CleanPackageData>("CleanPackageData")
      .Field<std::string>("TestValue", &CleanPackageData::TestValue)
      .Method("setZhuxiao", &CleanPackageData::setZhuxiao)
      .Method("CleanAndroidPackageData", &CleanPackageData::CleanAndroidPackageData)
      .Method("CleanPackageCallBack", &CleanPackageData::CleanPackageCallBack)
      .Method("SetUp", &CleanPackageData::SetUp);
}

void CleanPackageData::SetUp() {
  EnsureName(object(), LogOutButton_Name);
  if (ui::TextLabel* label = LabelUnder(object())) label->text = "注销账号";
}

void CleanPackageData::SendSettingRequest() {
  // The string must equal the method name given to Register, since it tells the host where to send
  // its answer.
  SetZhuxiao(object().name(), "setZhuxiao", TestValue);
}

void CleanPackageData::SetZhuxiao(const std::string& GameObjectName, const std::string& Method,
                                  const std::string& Value) {
  ShowAD("SetZhuxiao", GameObjectName, Method, Value);
}

void CleanPackageData::ShowAD(const std::string& ADName, const std::string& GameObjectName,
                              const std::string& Method, const std::string& Value) {
  CallHostOrLog(*this, ADName, {GameObjectName, Method, Value}, kThreeArgumentSuffix);
}

void CleanPackageData::setZhuxiao(const std::string& value) {
  HideOnMinusOne(value);
}

// Acts on a completed click, unlike the more-games and policy buttons, which act as soon as the
// pointer goes down.
void CleanPackageData::OnPointerClick(const ui::PointerEvent&) {
  CleanAndroidPackageData();
}

void CleanPackageData::CleanAndroidPackageData() {
  // Uses CallHost directly because a failure here prints a sample callback instead of the usual
  // "接口：" line.
  if (CallHost(engine(), "CleanPackageData", {})) return;
  // Without a host the game's developer sees how the host is expected to call back.
  LogLine(std::string("CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"") +
          LogOutButton_Name + "\",\"CleanPackageCallBack\",\"\")");
}

// ---- EmailManager ----

void EmailManager::Register(engine::TypeRegistry& registry) {
  registry.Component<EmailManager>("EmailManager")
      .Field<std::string>("TestValue", &EmailManager::TestValue)
      .Field("EmailNum", &EmailManager::EmailNum)
      .Field("MailDomainSuffix", &EmailManager::MailDomainSuffix)
      .Method("setEmail", &EmailManager::setEmail)
      .Method("SetUp", &EmailManager::SetUp);
}

void EmailManager::SetUp() {
  LogLine("邮箱检测器已就绪");
  if (EnsureName(object(), kObjectName)) LogLine("邮箱管理器名字已重置");
  if (ui::LayoutRect* rect = object().GetComponent<ui::LayoutRect>()) {
    // Places the element 5 units from the parent's left and top edges with a size of 0, so its
    // rectangle is only an anchor point.
    rect->SetInsetAndSizeFromParentEdge(ui::Edge::Left, 5, 0);
    rect->SetInsetAndSizeFromParentEdge(ui::Edge::Top, 5, 0);
  }
  // A label that is already assigned keeps its text and style, which makes a second set-up run
  // harmless to it.
  if (EmailNum) return;
  ui::TextLabel* label = LabelUnder(object());
  if (!label) return;
  EmailNum = label;
  label->color = {0.5f, 0.5f, 0.5f, 1};
  label->text = std::string(kCaption) + TestValue + MailDomainSuffix;
  label->bold = true;
  label->alignment = ui::TextAlignment::UpperLeft;
  // Overflow in both directions keeps a long address on one line and uncut, whatever the size of
  // the label's box.
  label->horizontalOverflow = ui::HorizontalOverflow::Overflow;
  label->verticalOverflow = ui::VerticalOverflow::Overflow;
  label->fontSize = 20;
  if (!label->object().GetComponent<ui::Outline>()) {
    ui::Outline* outline = label->object().AddComponent<ui::Outline>();
    outline->effectColor = {1, 1, 1, 1};
    outline->effectDistance = {2, 2};
  }
}

void EmailManager::OnEnabled() {
  // The label is not pressed: a button that came with it is switched off.
  if (ui::Button* button = object().GetComponent<ui::Button>()) button->SetEnabled(false);
  // The base version sends the setting request; without this call the host would not be asked
  // about the mail label.
  HostServedElement::OnEnabled();
}

void EmailManager::SendSettingRequest() {
  SetEmail(object().name(), "setEmail", TestValue);
}

void EmailManager::SetEmail(const std::string& GameObjectName, const std::string& Method,
                            const std::string& Value) {
  CallHostOrLog(*this, "SetEmail", {GameObjectName, Method, Value}, kNoArgumentSuffix);
}

void EmailManager::setEmail(const std::string& value) {
  if (!HideOnMinusOne(value)) ShowMailbox(value);
}

void EmailManager::ShowMailbox(const std::string& mailbox) {
  // Covers an element whose set-up did not assign the label; without any label the answer is
  // dropped.
  if (!EmailNum) EmailNum = LabelUnder(object());
  if (ui::TextLabel* label = EmailNum.Get()) label->text = kCaption + mailbox + MailDomainSuffix;
}

// ---- MoreGameManager ----

void MoreGameManager::Register(engine::TypeRegistry& registry) {
  registry.Component<MoreGameManager>("MoreGameManager")
      .Field<std::string>("TestValue", &MoreGameManager::TestValue)
      .Method("setMoreGame", &MoreGameManager::setMoreGame)
      .Method("MoreGame", &MoreGameManager::MoreGame)
      .Method("SetUp", &MoreGameManager::SetUp);
}

void MoreGameManager::SetUp() {
  LogLine("更多精彩检测器已就绪");
  if (EnsureName(object(), kObjectName)) LogLine("更多精彩管理器名字已重置");
  // Only the caption depends on a label; without one the object still has its name, which is what
  // the host needs.
  if (ui::TextLabel* label = LabelUnder(object())) {
    LogLine("更多精彩按钮文案已重置为“更多精彩”");
    label->text = "更多精彩";
  }
}

void MoreGameManager::SendSettingRequest() {
  SetMoreGame(object().name(), "setMoreGame", TestValue);
}

void MoreGameManager::SetMoreGame(const std::string& GameObjectName, const std::string& Method,
                                  const std::string& Value) {
  CallHostOrLog(*this, "SetMoreGame", {GameObjectName, Method, Value}, kThreeArgumentSuffix);
}

void MoreGameManager::setMoreGame(const std::string& value) {
  // Answers other than "-1" change nothing, so the button stays as it is.
  HideOnMinusOne(value);
}

void MoreGameManager::OnPointerDown(const ui::PointerEvent&) {
  MoreGame();
}

// Also registered by name, so it can be triggered without a pointer event.
void MoreGameManager::MoreGame() {
  CallHostOrLog(*this, "MoreGame", {}, kNoArgumentSuffix);
}

// ---- PolicyManager ----

void PolicyManager::Register(engine::TypeRegistry& registry) {
  registry.Component<PolicyManager>("PolicyManager")
      .Field<std::string>("TestValue", &PolicyManager::TestValue)
      .Method("setPolicy", &PolicyManager::setPolicy)
      .Method("Policy", &PolicyManager::Policy)
      .Method("SetUp", &PolicyManager::SetUp);
}

void PolicyManager::SetUp() {
  LogLine("隐私政策检测器已就绪");
  if (EnsureName(object(), kObjectName)) LogLine("隐私政策管理器名字已重置");
  if (ui::TextLabel* label = LabelUnder(object())) {
    LogLine("隐私政策按钮文案已重置为“隐私政策”");
    label->text = "隐私政策";
  }
}

void PolicyManager::SendSettingRequest() {
  // Reads the object's current name instead of kObjectName, so the answer finds this object even
  // if it was renamed.
  SetPolicy(object().name(), "setPolicy", TestValue);
}

void PolicyManager::SetPolicy(const std::string& GameObjectName, const std::string& Method,
                              const std::string& Value) {
  CallHostOrLog(*this, "SetPolicy", {GameObjectName, Method, Value}, kThreeArgumentSuffix);
}

void PolicyManager::setPolicy(const std::string& value) {
  HideOnMinusOne(value);
}

void PolicyManager::OnPointerDown(const ui::PointerEvent&) {
  Policy();
}

void PolicyManager::Policy() {
  // Passes no object or method name, so unlike SetPolicy it gives the host no place to answer; a
  // failure is only logged.
  CallHostOrLog(*this, "Policy", {}, kNoArgumentSuffix);
}

}  // namespace publisher

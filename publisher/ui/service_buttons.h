#pragma once
// Elements the host activity serves: the account-cancellation button, the support-mail
// label, the more-games button and the privacy-policy button. Each time one is shown
// it sends the host a setting request naming its own scene object, the method the
// host should answer with and a test value; the answer "-1" hides it (the mail label
// shows any other answer as its mailbox). Until an answer comes, or when the request
// fails, the element stays visible. Pressing a button asks the host for its service.
//
// The scene-object names are part of the interface with the host: "QV_LogOutButton",
// "QV_EmailManager", "QV_MoreGameManager", "QV_PolicyManager".

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/pointer.h"

namespace ui {
class TextLabel;
}

namespace publisher {

// What the four share: the setting request on every enable and the hiding answer.
class HostServedElement : public engine::Component {
 public:
  std::string TestValue = "1";

 protected:
  // Sends the setting request with the own object's name, the answer method and TestValue.
  virtual void SendSettingRequest() = 0;
  // The host's answer: "-1" logs "隐藏" with the own name and hides the object.
  // Answers whether it hid.
  bool HideOnMinusOne(const std::string& value);
  void OnEnabled() override { SendSettingRequest(); }
};

class CleanPackageData final : public HostServedElement, public ui::PointerClickHandler {
 public:
  static constexpr const char* LogOutButton_Name = "QV_LogOutButton";

  // The host's answer to the setting request.
  void setZhuxiao(const std::string& value);
  // ShowAD("SetZhuxiao", GameObjectName, Method, Value).
  void SetZhuxiao(const std::string& GameObjectName, const std::string& Method,
                  const std::string& Value);
  // Asks the host to cancel the account and clear the app's data.
  void CleanAndroidPackageData();
  // The host's message when the game must clear data of its own: this game keeps none.
  void CleanPackageCallBack() {}
  // One host call with the three arguments in this order.
  void ShowAD(const std::string& ADName, const std::string& GameObjectName,
              const std::string& Method, const std::string& Value);
  // Set-up step: names the object "QV_LogOutButton", captions its label "注销账号".
  void SetUp();

  void OnPointerClick(const ui::PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void SendSettingRequest() override;
};

class EmailManager final : public HostServedElement {
 public:
  static constexpr const char* kObjectName = "QV_EmailManager";
  static constexpr const char* kCaption = "客服邮箱：";

  engine::Ref<ui::TextLabel> EmailNum;  // the mail label; found at set-up
  // The at-sign and the support mailbox's domain, appended to every mailbox shown.
  std::string MailDomainSuffix = "@example.com";

  EmailManager() { TestValue = "1234567890"; }

  void setEmail(const std::string& value);
  void SetEmail(const std::string& GameObjectName, const std::string& Method,
                const std::string& Value);
  // Set-up step: names the object, pins it to the parent's top-left corner and styles
  // the label under it, which shows TestValue as the mailbox.
  void SetUp();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void SendSettingRequest() override;

 private:
  void ShowMailbox(const std::string& mailbox);
};

class MoreGameManager final : public HostServedElement, public ui::PointerDownHandler {
 public:
  static constexpr const char* kObjectName = "QV_MoreGameManager";

  void setMoreGame(const std::string& value);
  void SetMoreGame(const std::string& GameObjectName, const std::string& Method,
                   const std::string& Value);
  // Asks the host to show more games ("MoreGame").
  void MoreGame();
  void SetUp();

  void OnPointerDown(const ui::PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void SendSettingRequest() override;
};

class PolicyManager final : public HostServedElement, public ui::PointerDownHandler {
 public:
  static constexpr const char* kObjectName = "QV_PolicyManager";

  void setPolicy(const std::string& value);
  void SetPolicy(const std::string& GameObjectName, const std::string& Method,
                 const std::string& Value);
  // Asks the host to show the privacy policy ("Policy").
  void Policy();
  void SetUp();

  void OnPointerDown(const ui::PointerEvent& event) override;
  static void Register(engine::TypeRegistry& registry);

 protected:
  void SendSettingRequest() override;
};

}  // namespace publisher

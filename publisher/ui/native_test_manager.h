#pragma once
// NativeTestManager: the test information panel. It makes itself on first use from the
// content resource "QVTestCanvas" (a canvas whose root carries this component), lives
// until the application ends, and slides out with a message:
//
//   NativeTestManager::ShowTestNative("触发弹窗的对象名称为：StartBtn");
//   NativeTestManager::ShowTestNative();   // the label's authored text
//
// The ad button registry and the touch detector report through it what triggered an
// advertisement and what a touch hit.

#include <optional>
#include <string>

#include "platform/core/single_instance.h"
#include "platform/ui/graphics.h"
#include "publisher/ui/pop_out_panel.h"

namespace publisher {

class NativeTestManager final : public PopOutPanel {
 public:
  static constexpr const char* kResourceName = "QVTestCanvas";

  enum class popDir : int32_t { Horizontal = 0, Vertical = 1 };

  engine::Ref<ui::TextLabel> _infoText;
  std::string _defaultInfo;  // shown when no message is given
  popDir _popOutDirection = popDir::Horizontal;

  // The live panel; null until the first use.
  static NativeTestManager* instance() { return Registration::Get(); }

  // Makes the panel if there is none, then opens it with `info` (the default message
  // when absent; an empty message is shown as it is).
  static void ShowTestNative(const std::string& info);
  static void ShowTestNative();
  static void initNativeTestManager();

  // Sets the message; starts the opening slide unless the panel is open or opening. A
  // closing slide is stopped where it is.
  void OpenPanel() override { Open(std::nullopt); }
  void OpenPanel(const std::string& info) { Open(info); }
  // Starts the closing slide if the panel is open; an opening slide is stopped where it is.
  void ClosePanel() override;

  static void Register(engine::TypeRegistry& r);

 protected:
  bool vertical() const override { return _popOutDirection == popDir::Vertical; }
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Open(const std::optional<std::string>& info);

  using Registration = engine::SingleInstance<NativeTestManager>;
};

}  // namespace publisher

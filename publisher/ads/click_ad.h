#pragma once
// Trigger components a control carries to request advertisements without code:
//
// - ClickAD counts pointer-downs on its control and, on every (弹出广告的点击次数 + 1)-th,
//   calls the host method named like its `_adtype` member, with no arguments ("ShowOV" is
//   one host method here, not QVADManager's pair). The count starts at 0 with every new
//   component, so reloading the scene starts it again.
// - OV_ClickAD does nothing when pressed; its static ShowAD is a plain host call.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/pointer.h"

namespace publisher {

enum class ADClass : int32_t {
  ShowTestNative = 0,
  ShowTestTable = 1,
  ShowADOnPlay = 2,
  ShowADOnAnyWhere = 3,
  ShowOPPO = 4,
  ShowVIVO = 5,
  ShowOV = 6,
};

// The member name, which is also the host method; "" outside the enumeration.
std::string_view ADClassName(ADClass type);

class ClickAD final : public engine::Component, public ui::PointerDownHandler {
 public:
  ADClass _adtype = ADClass::ShowADOnAnyWhere;
  int32_t 弹出广告的点击次数 = 0;  // presses let pass before a request
  int32_t ClickTime = 0;           // presses since the last request

  void OnPointerDown(const ui::PointerEvent& event) override;
  // One host call named after `_adtype`; a failure is swallowed without a log line.
  void ShowAD();

  static void Register(engine::TypeRegistry& r);
};

class OV_ClickAD final : public engine::Component, public ui::PointerDownHandler {
 public:
  void OnPointerDown(const ui::PointerEvent& /*event*/) override {}
  // Host method `ADName`, no arguments; a failure logs "接口：<ADName>没有实现。".
  static void ShowAD(const std::string& ADName);

  static void Register(engine::TypeRegistry& r);
};

}  // namespace publisher

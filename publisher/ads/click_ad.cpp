/*
 * Turns presses on a control into host calls without arguments. ClickAD counts pointer-downs and,
 * past its threshold, calls the method named by its ADClass; OV_ClickAD offers a static call by
 * free name. Both go through CallHost, whose result ClickAD drops and OV_ClickAD uses to decide on
 * a log line.
 */
#include "publisher/ads/click_ad.h"

#include "platform/core/codec.h"
#include "platform/host/host.h"

namespace publisher {

namespace {
// False covers no current engine, no host and a call the host reports as failed; callers cannot
// tell these apart.
bool CallHost(const std::string& method) {
  engine::Engine* e = engine::Engine::Current();
  engine::Host* host = e ? engine::Host::Of(*e) : nullptr;
  return host && host->Call(method, {}).ok;
}
}  // namespace

std::string_view ADClassName(ADClass type) {
  switch (type) {
    case ADClass::ShowTestNative:
      return "ShowTestNative";
    case ADClass::ShowTestTable:
      return "ShowTestTable";
    case ADClass::ShowADOnPlay:
      return "ShowADOnPlay";
    case ADClass::ShowADOnAnyWhere:
      return "ShowADOnAnyWhere";
    case ADClass::ShowOPPO:
      return "ShowOPPO";
    case ADClass::ShowVIVO:
      return "ShowVIVO";
    case ADClass::ShowOV:
      return "ShowOV";
  }
  return "";
}

void ClickAD::Register(engine::TypeRegistry& r) {
  r.Enum<ADClass>("ADClass", {{"ShowTestNative", 0},
                              {"ShowTestTable", 1},
                              {"ShowADOnPlay", 2},
                              {"ShowADOnAnyWhere", 3},
                              {"ShowOPPO", 4},
                              {"ShowVIVO", 5},
                              {"ShowOV", 6}});
  r.Component<ClickAD>("ClickAD")
      .Field("_adtype", &ClickAD::_adtype)
      .Field("弹出广告的点击次数", &ClickAD::弹出广告的点击次数)
      .Method("ShowAD", &ClickAD::ShowAD);
}

void ClickAD::OnPointerDown(const ui::PointerEvent& /*event*/) {
  ++ClickTime;
  // With a threshold of 2, two presses only count; the third makes 3 > 2, resets the count and
  // requests. With 0 every press requests.
  if (ClickTime > 弹出广告的点击次数) {
    ClickTime = 0;
    ShowAD();
  }
}

void ClickAD::ShowAD() {
  const std::string_view method = ADClassName(_adtype);
  // An `_adtype` outside the enumeration has no name, so no call is made.
  if (!method.empty()) CallHost(std::string(method));
}

void OV_ClickAD::Register(engine::TypeRegistry& r) {
  r.Component<OV_ClickAD>("OV_ClickAD");
}

void OV_ClickAD::ShowAD(const std::string& ADName) {
  if (CallHost(ADName)) return;
  if (engine::Engine* e = engine::Engine::Current())
    e->log().Write("接口：" + ADName + "没有实现。");
}

}  // namespace publisher

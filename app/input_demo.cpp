/*
 * Turns each input or click callback into one log line. The handlers keep no state and are
 * registered by name, so those strings must match whatever binds to them.
 */
#include "app/input_demo.h"

#include <cstdio>

namespace app {

namespace {
std::string Vector(const input::InputValue& v) {
  // Two decimals per axis, such as (0.50, -1.00); snprintf cuts a longer text to the buffer.
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(v.AsVector2().x),
                static_cast<double>(v.AsVector2().y));
  return buf;
}
}  // namespace

void DemoInputLogger::OnMove(const input::InputValue& v) {
  LogLine("input: Move " + Vector(v));
}
void DemoInputLogger::OnLook(const input::InputValue& v) {
  LogLine("input: Look " + Vector(v));
}
void DemoInputLogger::OnFire(const input::InputValue& v) {
  // The value tells a press from a release, so one handler serves both.
  LogLine(std::string("input: Fire ") + (v.isPressed() ? "pressed" : "released"));
}
void DemoInputLogger::OnJump() {
  LogLine("input: Jump");
}
void DemoInputLogger::Clicked(const std::string& what) {
  LogLine("ui: clicked " + what);
}

void DemoInputLogger::Register(engine::TypeRegistry& r) {
  r.Component<DemoInputLogger>("DemoInputLogger")
      .Method("OnMove", &DemoInputLogger::OnMove)
      .Method("OnLook", &DemoInputLogger::OnLook)
      .Method("OnFire", &DemoInputLogger::OnFire)
      .Method("OnJump", &DemoInputLogger::OnJump)
      .Method("Clicked", &DemoInputLogger::Clicked);
}

}  // namespace app

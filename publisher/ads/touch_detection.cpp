/*
 * Feeds touches on 3D objects into the same name lookup that pressed controls use. Each frame
 * OnEveryFrame handles the two test keys and passes new touches to Touched, which casts one ray
 * per enabled camera, dispatches the names hit and reports them on the test panel.
 */
#include "publisher/ads/touch_detection.h"

#include <string>

#include "platform/core/camera.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "publisher/ads/show_ad_manager.h"
#include "publisher/ui/native_test_manager.h"

namespace publisher {

void TouchDetection::Register(engine::TypeRegistry& r) {
  r.Component<TouchDetection>("TouchDetection").Method("test", &TouchDetection::test);
}

void TouchDetection::OnCreated() {
  if (!Registration::Claim(*this)) return;  // a copy destroys itself
  object().KeepAlive();
}

void TouchDetection::OnDestroyed() {
  Registration::Release(*this);
}

void TouchDetection::OnEveryFrame() {
  input::InputSystem* input = input::InputSystem::Of(engine());
  if (!input) return;
  if (input->GetKeyDown(input::Key::P)) test();
  if (input->GetKeyDown(input::Key::L))
    if (NativeTestManager* panel = NativeTestManager::instance()) panel->ClosePanel();
  // A copy: a dispatch may load a scene or show a panel, but never touches the input.
  const std::vector<input::Touch> touches = input->touches();
  // Only the Began phase counts, so a finger that is held or dragged dispatches once.
  for (const input::Touch& touch : touches)
    if (touch.phase == input::TouchPhase::Began) Touched(touch.position);
}

// Each camera dispatches for itself: if two cameras both hit "Cube", ClickEvent runs twice and the
// panel lists the name twice.
void TouchDetection::Touched(engine::Vec2 screenPoint) {
  std::string hits;
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Of(engine());
  // A click handler may switch cameras on or off: walk a copy of the list.
  const std::vector<engine::Camera*> cameras = engine::Camera::AllEnabled(engine());
  for (engine::Camera* camera : cameras) {
    // Without a physics world no ray is cast, but the touch is still counted and shown with an
    // empty list.
    if (!world) break;
    const auto hit = world->RaycastFromScreen(*camera, screenPoint, kRayLength);
    engine::SceneObject* o = hit ? hit->object.Get() : nullptr;
    if (!o) continue;
    // Copied because the dispatch below may change or remove the object.
    const std::string name = o->name();
    hits += name + ";\n";
    ShowADManager::ClickEvent(name);
  }
  ++touches_;
  NativeTestManager::ShowTestNative(std::to_string(touches_) + "你点击到了这些按钮：\n" + hits);
}

void TouchDetection::test() {
  std::string list = "正在使用的摄像机们为：\n";
  int number = 0;
  for (engine::Camera* camera : engine::Camera::AllEnabled(engine())) {
    LogLine("Camera " + std::to_string(++number) + " Name:" + camera->object().name());
    list += camera->object().name() + ";";
  }
  NativeTestManager::ShowTestNative(list);
}

}  // namespace publisher

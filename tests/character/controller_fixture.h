#pragma once
// The player's character as the levels carry it, built in code: capsule, FPSMovement,
// the shipped character animator and input properties, the pose kit (overlay player,
// layered pose animator, a rig Root > Spine > Head > IK WeaponBone), a player-input
// component with every action, and FPSController whose held items are ProbeItems, which
// record the calls they get and answer as each test tells them. Input goes through
// scripted action values, as the automation script sends it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/character_module.h"
#include "character/fps_controller.h"
#include "character/fps_controller_settings.h"
#include "character/fps_movement.h"
#include "movement_fixture.h"
#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/anim/pose_layer.h"
#include "platform/anim/rig.h"
#include "platform/core/template.h"
#include "weapons/fps_item.h"

namespace character::testing {

// What a probe item answers; each test sets the answers before it acts.
struct ProbeAnswers {
  bool aimPressed = true;
  bool aimReleased = true;
  bool reload = true;
  bool grenade = true;
};

class ProbeItem final : public weapons::FPSItem {
 public:
  std::vector<std::string>* calls = nullptr;  // shared by all probes of a test, in order
  const ProbeAnswers* answers = nullptr;

  void OnEquip(engine::SceneObject& parent) override { Note("OnEquip(" + parent.name() + ")"); }
  void OnUnEquip() override { Note("OnUnEquip"); }
  bool OnAimPressed() override { return Note("OnAimPressed"), answers->aimPressed; }
  bool OnAimReleased() override { return Note("OnAimReleased"), answers->aimReleased; }
  bool OnFirePressed() override { return Note("OnFirePressed"), true; }
  bool OnFireReleased() override { return Note("OnFireReleased"), true; }
  bool OnReload() override { return Note("OnReload"), answers->reload; }
  bool OnGrenadeThrow() override { return Note("OnGrenadeThrow"), answers->grenade; }
  void OnCycleScope() override { Note("OnCycleScope"); }
  void OnChangeFireMode() override { Note("OnChangeFireMode"); }
  void OnAttachmentChanged(int index) override {
    Note("OnAttachmentChanged(" + std::to_string(index) + ")");
  }

 private:
  void Note(const std::string& what) {
    if (calls) calls->push_back(object().name() + "." + what);
  }
};

class ControllerTest : public MovementTest {
 public:
  ControllerTest() {
    controls.actions.insert(controls.actions.end(),
                            {{"Fire", input::ValueKind::Button, {}},
                             {"Aim", input::ValueKind::Button, {}},
                             {"Look", input::ValueKind::Vector2, {}},
                             {"Lean", input::ValueKind::Float, {}},
                             {"Reload", input::ValueKind::Button, {}},
                             {"ThrowGrenade", input::ValueKind::Button, {}},
                             {"ChangeWeapon", input::ValueKind::Button, {}},
                             {"CycleScope", input::ValueKind::Button, {}},
                             {"ChangeFireMode", input::ValueKind::Button, {}},
                             {"ToggleAttachmentEditing", input::ValueKind::Button, {}},
                             {"DigitAxis", input::ValueKind::Float, {}}});
    rig.bones = {{"Root", "", false, {}},
                 {"Spine", "Root", false, {}},
                 {"Head", "Spine", false, {}},
                 {"IK WeaponBone", "Head", false, {}}};
    aimMotion.rotation.x = engine::FloatCurve::Linear(0, 0, 0.3f, 0);
    aimMotion.rotation.y = engine::FloatCurve({{0, 0, 0, 0}, {0.15f, 4, 0, 0}, {0.3f, 0, 0, 0}});
    engine.types().Component<ProbeItem>("ProbeItem");
    controllerSettings.rigAsset = &rig;
    controllerSettings.aimingMotion = &aimMotion;
  }

  // The settings and probes below go before the base's engine: hide everything first, so
  // the releases that player-input sends when it goes off reach a live controller.
  ~ControllerTest() override {
    for (engine::SceneObject* o : engine.AllObjects())
      if (!o->parent()) o->SetActive(false);
  }

  // Items named Item0, Item1 ... made from code templates.
  void GiveItems(int count) {
    templates.clear();
    controllerSettings.weaponPrefabs.clear();
    for (int i = 0; i < count; ++i) {
      templates.push_back(std::make_unique<engine::CodeTemplate>(
          "Item" + std::to_string(i), [this](engine::SceneObject& root) {
            auto* probe = root.AddComponent<ProbeItem>();
            probe->calls = &itemCalls;
            probe->answers = &answers;
          }));
      controllerSettings.weaponPrefabs.push_back(templates.back().get());
    }
  }

  // The player with the controller; its first frames have run when this returns.
  void SpawnCharacter(engine::Vec3 feet = {0, 0, 0}) {
    CreateMovingBody(feet);
    player->AddComponent<engine::OverlayClipPlayer>();
    poseAnimator = player->AddComponent<engine::LayeredPoseAnimator>();
    controller = player->AddComponent<FPSController>();
    controller->settings = &controllerSettings;

    engine::SceneObject& rigObject = engine.CreateObject("Rig");
    rigObject.transform().SetParent(&player->transform(), false);
    engine::Transform* parent = &rigObject.transform();
    for (const char* name : {"Root", "Spine", "Head", "IK WeaponBone"}) {
      engine::SceneObject& bone = engine.CreateObject(name);
      bone.transform().SetParent(parent, false);
      parent = &bone.transform();
    }
    weaponBone = parent;
    rigObject.AddComponent<engine::RigHierarchy>();
    player->SetActive(true);
    engine.RunFrames(2);
    itemCalls.clear();
  }

  void Set(const std::string& action, float value) {
    input().SetScriptedAction(action, input::InputValue::Float(value));
  }
  void Input(const std::string& action, std::optional<input::InputValue> value) {
    input().SetScriptedAction(action, value);
  }
  void Look(engine::Vec2 delta) {
    if (delta == engine::Vec2(0))
      input().SetScriptedAction("Look", std::nullopt);
    else
      input().SetScriptedAction("Look", input::InputValue::Vector2(delta));
  }
  // Item calls since the last call.
  std::vector<std::string> TakeCalls() { return std::exchange(itemCalls, {}); }
  engine::SceneObject& ItemObject(int i) { return controller->ItemAt(i)->object(); }

  engine::RigAsset rig;
  engine::BoneMotionAsset aimMotion;
  FPSControllerSettings controllerSettings;
  std::vector<std::unique_ptr<engine::CodeTemplate>> templates;
  std::vector<std::string> itemCalls;
  ProbeAnswers answers;
  engine::LayeredPoseAnimator* poseAnimator = nullptr;
  FPSController* controller = nullptr;
  engine::Transform* weaponBone = nullptr;
};

}  // namespace character::testing

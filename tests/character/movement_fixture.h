#pragma once
// A headless engine with physics, animation and input, a floor on the level layer and a
// player with a capsule, FPSMovement, the shipped character animator and input
// properties, and a player-input component whose movement actions tests press through
// scripted action values, as the automation script does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/character_module.h"
#include "character/fps_movement.h"
#include "character/fps_movement_settings.h"
#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/anim/input_property_table.h"
#include "platform/content/content_library.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"
#include "platform/physics/character_capsule.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"

namespace character::testing {

inline constexpr int kLevelLayer = 0;
inline constexpr int kPlayerLayer = 11;

// Round numbers, so that expectations can be worked out by hand.
inline std::unique_ptr<FPSMovementSettings> TestSettings() {
  auto s = std::make_unique<FPSMovementSettings>();
  s->groundMask.bits = physics::LayerBit(kLevelLayer);
  s->idle = {0, 20};
  s->prone = {1, 20};
  s->crouching = {2, 20};
  s->walking = {4, 20};
  s->sprinting = {7, 20};
  s->proneTransitionDuration = 0.5f;
  s->jumpHeight = 7;
  s->gravity = 20;
  s->maxFallVelocity = 12;
  s->airFriction = 1;
  s->airVelocity = 5;
  s->slideCurve = engine::FloatCurve::Constant(1, 0, 1);
  s->slideSpeed = 8;
  s->slideDirectionSmoothing = 5;
  return s;
}

class MovementTest : public ::testing::Test {
 public:
  MovementTest() {
    character::RegisterCharacterTypes(engine.types());
    const char* content = std::getenv("FPS_CONTENT_DIR");
    if (!content) throw std::runtime_error("FPS_CONTENT_DIR is not set");
    library = &engine::ContentLibrary::Install(engine, content);
    physics::PhysicsWorld::Install(engine);
    engine::InstallAnimation(engine);
    input::InstallInput(engine);

    controls.actions = {
        {"Move", input::ValueKind::Vector2, {}},  {"Jump", input::ValueKind::Button, {}},
        {"Crouch", input::ValueKind::Button, {}}, {"Prone", input::ValueKind::Button, {}},
        {"Sprint", input::ValueKind::Button, {}}, {"Slide", input::ValueKind::Button, {}}};
    Box("Floor", {0, -0.5f, 0}, {80, 1, 80});
  }

  // Creates the player at `feet`, facing +z; its first frame runs in the next frame.
  void SpawnPlayer(engine::Vec3 feet = {0, 0, 0}) {
    CreateMovingBody(feet);
    WireHooks();
    // A controller that lets every action through, as the character controller does while
    // no action runs.
    movement->_sprintActionCondition.push_back([] { return true; });
    player->SetActive(true);
    engine.RunFrames(2);
  }

  // The hidden player object with the capsule, the movement component, its animator, the
  // property table and the player input: what every character fixture starts from.
  void CreateMovingBody(engine::Vec3 feet) {
    player = &engine.CreateObject("Player");
    player->SetActive(false);
    player->SetLayer(kPlayerLayer);
    player->transform().SetPosition(feet);
    capsule = player->AddComponent<physics::CharacterCapsule>();
    capsule->center = {0, 1, 0};
    capsule->height = 2;
    capsule->radius = 0.4f;
    movement = player->AddComponent<FPSMovement>();
    movement->movementSettings = settings.get();
    animator = player->AddComponent<engine::Animator>();
    animator->SetController(library->GetAsset<engine::AnimatorController>("CharacterAnimator"));
    table = player->AddComponent<engine::InputPropertyTable>();
    table->SetConfig(library->GetAsset<engine::InputPropertyConfig>("CharacterInputProperties"));
    player->AddComponent<input::PlayerInput>()->actions = &controls;
  }

  // Level geometry is posed when it joins the world: built hidden, then shown.
  engine::SceneObject& Box(const std::string& name, engine::Vec3 centre, engine::Vec3 size) {
    engine::SceneObject& o = engine.CreateObject(name);
    o.SetActive(false);
    o.SetLayer(kLevelLayer);
    o.transform().SetPosition(centre);
    o.AddComponent<physics::StaticBox>()->size = size;
    o.SetActive(true);
    return o;
  }
  // A ceiling whose underside is at `height` over the player's feet.
  engine::SceneObject& CeilingOverPlayer(float height) {
    const engine::Vec3 p = player->transform().position();
    return Box("Ceiling", {p.x, p.y + height + 0.5f, p.z}, {6, 1, 6});
  }

  // ---- input, through the player-input component ----
  void Move(engine::Vec2 v) {
    if (v == engine::Vec2(0))
      input().SetScriptedAction("Move", std::nullopt);
    else
      input().SetScriptedAction("Move", input::InputValue::Vector2(v));
  }
  void Hold(const std::string& action, bool pressed) {
    if (pressed)
      input().SetScriptedAction(action, input::InputValue::Button(true));
    else
      input().SetScriptedAction(action, std::nullopt);
  }
  // Pressed for one frame, then let go.
  void Tap(const std::string& action) {
    Hold(action, true);
    engine.RunFrames(1);
    Hold(action, false);
    engine.RunFrames(1);
  }
  input::InputSystem& input() { return *input::InputSystem::Of(engine); }

  void Seconds(double s) { engine.RunSeconds(s); }
  FPSMovementState StateNow() const { return movement->MovementState; }
  FPSPoseState PoseNow() const { return movement->PoseState; }
  engine::Vec3 Feet() const { return player->transform().position(); }
  // Hooks fired since the last call.
  std::vector<std::string> TakeHooks() { return std::exchange(hooks, {}); }
  bool Logged(const std::string& line) {
    for (const std::string& l : engine.log().captured())
      if (l == line) return true;
    return false;
  }

  // Declared before the engine, which must go first: its objects point at them.
  std::unique_ptr<FPSMovementSettings> settings = TestSettings();
  input::InputActionSet controls;
  std::vector<std::string> hooks;
  engine::Engine engine;
  engine::ContentLibrary* library = nullptr;
  engine::SceneObject* player = nullptr;
  physics::CharacterCapsule* capsule = nullptr;
  FPSMovement* movement = nullptr;
  engine::Animator* animator = nullptr;
  engine::InputPropertyTable* table = nullptr;

 private:
  void WireHooks() {
    const std::pair<OnActionCallback FPSMovement::*, const char*> all[] = {
        {&FPSMovement::onStartMoving, "onStartMoving"},
        {&FPSMovement::onStopMoving, "onStopMoving"},
        {&FPSMovement::onSprintStarted, "onSprintStarted"},
        {&FPSMovement::onSprintEnded, "onSprintEnded"},
        {&FPSMovement::onCrouch, "onCrouch"},
        {&FPSMovement::onUncrouch, "onUncrouch"},
        {&FPSMovement::onProneStarted, "onProneStarted"},
        {&FPSMovement::onProneEnded, "onProneEnded"},
        {&FPSMovement::onJump, "onJump"},
        {&FPSMovement::onLanded, "onLanded"},
        {&FPSMovement::onSlideStarted, "onSlideStarted"},
        {&FPSMovement::onSlideEnded, "onSlideEnded"}};
    for (const auto& [hook, name] : all)
      movement->*hook = [this, n = std::string(name)] { hooks.push_back(n); };
  }
};

}  // namespace character::testing

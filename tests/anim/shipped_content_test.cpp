// The character's shipped animator controller and input-property configuration provide
// every name the game's character and weapon code use.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/input_property_table.h"
#include "tests/anim/anim_test_support.h"

namespace {

TEST(ShippedAnimContent, CharacterControllerAndInputsHaveTheNamesTheGameUses) {
  const char* dir = std::getenv("FPS_CONTENT_DIR");
  // Fails when the variable is unset, so a wrongly configured run cannot pass without having
  // checked any content.
  ASSERT_NE(dir, nullptr);
  anim_test::AnimWorld world(dir);

  auto* controller = world.library->GetAsset<engine::AnimatorController>("CharacterAnimator");
  ASSERT_NE(controller, nullptr);
  using Kind = engine::AnimatorParameterKind;
  const std::pair<const char*, Kind> parameters[] = {
      {"MoveX", Kind::Float},     {"MoveY", Kind::Float},          {"Velocity", Kind::Float},
      {"Sprinting", Kind::Float}, {"FullBodyWeight", Kind::Float}, {"ProneWeight", Kind::Float},
      {"InAir", Kind::Bool},      {"Moving", Kind::Bool},          {"Crouching", Kind::Bool},
      {"Proning", Kind::Bool}};
  for (const auto& [name, kind] : parameters) {
    const int index = controller->FindParameter(engine::AnimatorId(name));
    // Has to stop the test here: a missing name gives a negative index, which the cast below would
    // turn into a huge one.
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(controller->parameters()[static_cast<size_t>(index)].kind, kind) << name;
  }
  // States are looked for in every layer, so moving one to another layer does not break this
  // check.
  for (const char* state : {"InspectStart", "InspectEnd", "Sliding"}) {
    bool found = false;
    // Once the state is found, the short circuit skips the search in the remaining layers.
    for (int layer = 0; layer < static_cast<int>(controller->layers().size()); ++layer)
      found = found || controller->FindState(layer, engine::AnimatorId(state)) >= 0;
    EXPECT_TRUE(found) << state;
  }

  auto* inputs = world.library->GetAsset<engine::InputPropertyConfig>("CharacterInputProperties");
  ASSERT_NE(inputs, nullptr);
  using IKind = engine::InputPropertyKind;
  const std::pair<const char*, IKind> properties[] = {{"SensitivityMultiplier", IKind::Float},
                                                      {"PlayablesWeight", IKind::Float},
                                                      {"StabilizationWeight", IKind::Float},
                                                      {"LookLayerWeight", IKind::Float},
                                                      {"LeanInput", IKind::Float},
                                                      {"IsAiming", IKind::Bool},
                                                      {"MouseInput", IKind::Vector4},
                                                      {"MouseDeltaInput", IKind::Vector4},
                                                      {"MoveInput", IKind::Vector4}};
  for (const auto& [name, kind] : properties) {
    const int index = inputs->Find(name);
    ASSERT_GE(index, 0) << name;
    // The kind matters as much as the name, because the table throws when a property is read or
    // written as another kind.
    EXPECT_EQ(inputs->properties()[static_cast<size_t>(index)].kind, kind) << name;
  }
}

TEST(ShippedAnimContent, CharacterControllerDrivesTheWeightsTheCharacterReads) {
  const char* dir = std::getenv("FPS_CONTENT_DIR");
  ASSERT_NE(dir, nullptr);
  anim_test::AnimWorld world(dir);
  auto* animator = world.engine.CreateObject("Player").AddComponent<engine::Animator>();
  // The controller comes from shipped content, so what follows depends on its transitions and
  // curves, not on anything set up here.
  animator->SetController(world.library->GetAsset<engine::AnimatorController>("CharacterAnimator"));

  animator->SetBool("Proning", true);
  world.engine.RunSeconds(0.5);
  // The test sets only the bool; the controller has to drive the weight. It must arrive at 1
  // within half a second, as a value still creeping towards it would fail the exact comparison.
  EXPECT_FLOAT_EQ(animator->GetFloat("ProneWeight"), 1);
  animator->SetBool("Proning", false);
  world.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(animator->GetFloat("ProneWeight"), 0);

  // The 0.2 s fade is over well before the check at 0.5 s, so the weight is read with the slide
  // fully in.
  animator->CrossFade("Sliding", 0.2f);
  world.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(animator->GetFloat("FullBodyWeight"), 1);
  world.engine.RunSeconds(1);  // the slide hands back to locomotion
  // Nothing here asks for Locomotion: 1.5 s after the fade began, the controller must have left
  // the slide by itself and let the full-body weight fall back to 0.
  EXPECT_EQ(animator->CurrentState(0), engine::AnimatorId("Locomotion"));
  EXPECT_FLOAT_EQ(animator->GetFloat("FullBodyWeight"), 0);
}

}  // namespace

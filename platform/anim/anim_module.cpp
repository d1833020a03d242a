#include "platform/anim/anim_module.h"

#include <memory>

#include "platform/anim/animator.h"
#include "animator_system.h"
#include "platform/anim/helpers.h"
#include "platform/anim/input_property_table.h"
#include "platform/core/codec.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& registry) {
  if (!registry.FirstRegistration("anim")) return;
  RegisterAnimHelperTypes(registry);
  AnimatorController::Register(registry);
  Animator::Register(registry);
  InputPropertyConfig::Register(registry);
  InputPropertyTable::Register(registry);
}

void InstallAnimation(Engine& engine) {
  if (engine.Service<AnimatorSystem>()) return;
  engine.AddService(std::make_unique<AnimatorSystem>(engine));
}

}  // namespace engine

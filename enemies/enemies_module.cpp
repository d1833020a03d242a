/*
 * Registers the pool, spawner, enemy and effect components with the type registry; the check on
 * the "enemies" key makes a repeated call return before it registers anything again.
 */
#include "enemies/enemies_module.h"

#include "enemies/auto_destruct_source.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_limbs.h"
#include "enemies/nav_test.h"
#include "enemies/object_pool.h"

namespace enemies {

void RegisterEnemyTypes(engine::TypeRegistry& registry) {
  if (!registry.FirstRegistration("enemies")) return;
  InintManager::Register(registry);
  InintEmenyManager::Register(registry);
  AutoDestructSource::Register(registry);
  EnemyControl::Register(registry);
  EnemyLimbs::Register(registry);
  NavTest::Register(registry);
}

}  // namespace enemies

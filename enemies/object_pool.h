#pragma once
// Pools of scene objects built when a level starts. A pooled object is free while it is
// inactive and in use while it is active; the pools keep no other bookkeeping and never
// destroy what they made.
//
// Pooled objects are named "<template>_<n>", n counting from 0 in creation order within
// the pool, and are children of the pool's object (InintManager) or of `EmenyPostion`
// (InintEmenyManager), so scripts address them as e.g. "Enemies/Zombie_3".

#include <string>
#include <vector>

#include "game/game_data.h"
#include "platform/core/engine.h"

namespace enemies {

// The general pool, one per kind of effect (shot sounds, impact marks, hit effects).
class InintManager final : public engine::Component {
 public:
  std::vector<const engine::Template*> ExampleObj;
  std::vector<engine::Ref<engine::SceneObject>> ExampleObjs;
  int32_t initExampleObjPoolsize = 40;
  bool isAuto = false;

  // A free object, activated; null when every object is in use and the pool may not grow.
  engine::SceneObject* GetExampleObjObject();
  // The same, placed at `Point` with `Rotate` before it is activated.
  engine::SceneObject* GetExampleObjObject(engine::Vec3 Point, engine::Quat Rotate);
  // Activates (true) or deactivates (false) every pooled object.
  void ResetZombies(bool isReZom);

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;

 private:
  engine::SceneObject* Take(const engine::Vec3* point, const engine::Quat* rotate);
  engine::SceneObject& Make(const engine::Template& tmpl);
};

// The enemy spawner: a pool of the enemy kind chosen in the start menu and a wave every
// 5 seconds of scaled time that brings 0 to 3 of them to random spawn points.
class InintEmenyManager final : public engine::Component {
 public:
  game::FPSGameData* gameData = nullptr;
  std::vector<const engine::Template*> ExampleObj;
  std::vector<engine::Ref<engine::SceneObject>> CreateEmenyPostion;  // spawn points
  engine::Ref<engine::SceneObject> EmenyPostion;                     // parent of the pooled enemies
  std::vector<engine::Ref<engine::SceneObject>> ExampleObjs;
  int32_t initExampleObjPoolsize = 20;
  bool isAuto = false;
  float CreateCarTimer = 5;
  int32_t RandomNum = 0;

  engine::SceneObject* GetExampleObjObject();
  void ResetZombies(bool isReZom);

  // Enemies nearer the player than this are sent away when the player is revived.
  static constexpr float kReviveClearRadius = 12.0f;
  // After a revive: every enemy in use within kReviveClearRadius of the player goes, as
  // the same life with the health it had, to one of the spawn points farthest from the
  // player. Nothing is defeated, counted or paid.
  void SendCrowdAway();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

 private:
  engine::Vec3 RandomSpawnPoint();
  engine::SceneObject& Make(const engine::Template& tmpl);

  int waves_ = 0;  // for the wave's log line
  engine::EventHandle revived_;
};

// Shared by both pools.
void ResetPool(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active);

}  // namespace enemies

// The cost of one shot next to the raw library it stands on, in the same run:
//   Shot/OnFireY     FPSCameraController::OnFireY in the shipped arena: the pooled shot
//                    sound, the ray from the screen centre (250 units, all layers but 11),
//                    the pooled impact effect where it lands
//   Shot/OurRay      the same ray through our PhysicsWorld alone
//   Shot/RawBullet   a raw Bullet ray test of the same 250 units against a world holding
//                    the same boxes as the arena's static geometry
// After the benchmarks it prints the ratios "ours / raw".

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "enemies/object_pool.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_geometry.h"
#include "times_reporter.h"
#include "weapons/fps_camera_controller.h"

namespace {

constexpr float kRange = weapons::FPSCameraController::kShotRange;

std::map<std::string, double>& Results() {
  static std::map<std::string, double> results;
  return results;
}

// The shipped arena, its pools filled and the player's camera ready.
struct Arena {
  Arena() : e(engine::EngineOptions{true, 1.0f / 60, 1}) {
    app::RegisterTypes(e.types());
    engine::ContentLibrary::Install(e, FPS_BENCH_CONTENT_DIR);
    app::Options options;
    options.headless = true;
    options.host = "none";
    app::InstallSystems(e, options);
    e.LoadSceneNow("Game");
    e.RunFrames(3);
    camera = e.FindByPath("Player/Rig/Root/Spine/Head/Main Camera");
    controller = camera->GetComponent<weapons::FPSCameraController>();
    // Along the floor a little down: every shot lands on the arena's ground.
    camera->transform().SetRotation(engine::AngleAxis(8, engine::kRight));
  }
  void FreeEffects() const {
    for (const char* pool : {"ImpactMarkPool", "ShotSoundPool", "HitEffectPool"})
      enemies::ResetPool(e.FindByPath(pool)->GetComponent<enemies::InintManager>()->ExampleObjs,
                         false);
  }
  engine::Engine e;
  engine::SceneObject* camera = nullptr;
  weapons::FPSCameraController* controller = nullptr;
};

Arena& TheArena() {
  static Arena arena;
  return arena;
}

void OnFireY(benchmark::State& state) {
  Arena& arena = TheArena();
  int shots = 0;
  for (auto _ : state) {
    arena.controller->OnFireY();
    benchmark::DoNotOptimize(arena.controller->OnEnemy);
    if (++shots == 25) {  // the pools hold 10 sounds and 30 marks: hand them back
      state.PauseTiming();
      arena.FreeEffects();
      shots = 0;
      state.ResumeTiming();
    }
  }
  if (!arena.controller->OnEnemy) state.SkipWithError("the shot hit nothing");
  Results()["OnFireY"] = state.iterations();
}

engine::Ray ShotRay() {
  Arena& arena = TheArena();
  const auto* camera = arena.camera->GetComponent<engine::Camera>();
  const engine::Vec3 mid = arena.controller->ScreenMidPos;
  return camera->ScreenPointToRay({mid.x, mid.y});
}

void OurRay(benchmark::State& state) {
  Arena& arena = TheArena();
  const engine::Ray ray = ShotRay();
  const auto* world = physics::PhysicsWorld::Of(arena.e);
  for (auto _ : state) {
    auto hit = world->Raycast(ray, kRange, physics::AllLayersExcept(11));
    benchmark::DoNotOptimize(hit);
  }
}

// A raw Bullet collision world with the arena's static boxes and floors.
struct RawWorld {
  RawWorld() {
    world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
    Arena& arena = TheArena();
    for (engine::SceneObject* o : arena.e.AllObjects()) {
      if (!o->activeInHierarchy()) continue;
      for (auto* g : o->GetComponents<physics::StaticGeometry>()) {
        const physics::ColliderPose pose = g->worldPose();
        if (pose.shape.kind != physics::ColliderShape::Kind::Box) continue;
        const engine::Vec3 h = pose.shape.size * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes.back().get());
        btTransform t;
        t.setOrigin(btVector3(pose.position.x, pose.position.y, pose.position.z));
        t.setRotation(
            btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w));
        object->setWorldTransform(t);
        world->addCollisionObject(object.get());
        objects.push_back(std::move(object));
      }
    }
    world->updateAabbs();
  }
  ~RawWorld() {
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::unique_ptr<btCollisionWorld> world;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void RawBullet(benchmark::State& state) {
  static RawWorld raw;
  const engine::Ray ray = ShotRay();
  const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
  const engine::Vec3 end = ray.At(kRange);
  const btVector3 to(end.x, end.y, end.z);
  bool hit = false;
  for (auto _ : state) {
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    raw.world->rayTest(from, to, callback);
    hit = callback.hasHit();
    benchmark::DoNotOptimize(hit);
  }
  if (!hit) state.SkipWithError("the raw ray hit nothing");
}

BENCHMARK(OnFireY)->Name("Shot/OnFireY");
BENCHMARK(OurRay)->Name("Shot/OurRay");
BENCHMARK(RawBullet)->Name("Shot/RawBullet");

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithSummary(argc, argv, [](bench::Times& times) {
    const double raw = times["Shot/RawBullet"];
    if (raw <= 0) return;
    std::printf("ours / raw Bullet ray of %g units: OnFireY %.2f, our ray %.2f\n", kRange,
                times["Shot/OnFireY"] / raw, times["Shot/OurRay"] / raw);
  });
}

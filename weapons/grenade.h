#pragma once
// A thrown grenade, pooled: it flies under gravity, bounces off what it meets, and after
// its fuse bursts: a pooled burst effect (with its sound) where it is, and `damage` to
// every enemy within `radius` through the enemy's own hit handling. Then it hides itself,
// which hands it back to its pool.

#include <string>

#include "platform/core/engine.h"

namespace weapons {

class Grenade final : public engine::Component {
 public:
  float fuse = 1.6f;                           // seconds of scaled time from the throw
  float radius = 4;                            // units
  int32_t damage = 100;                        // per enemy caught
  float gravity = 18;                          // units per second squared
  float bounce = 0.35f;                        // share of the speed kept by a bounce
  std::string burstPool = "GrenadeBurstPool";  // the scene's pool of burst effects

  // Starts a flight from `position` at `velocity`.
  void Launch(engine::Vec3 position, engine::Vec3 velocity);
  // Bursts now (the fuse calls it).
  void Burst();

  engine::Vec3 velocity() const { return velocity_; }
  int lastCaught() const { return lastCaught_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnEveryFrame() override;

 private:
  engine::Vec3 velocity_{0};
  float age_ = 0;
  bool flying_ = false;
  bool resting_ = false;
  int lastCaught_ = 0;
};

}  // namespace weapons

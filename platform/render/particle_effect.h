#pragma once
// A simple billboard particle effect: bursts of camera-facing quads that fly out of the
// object along its forward axis within a cone, shrink, fade and fall. Play() emits a
// burst (and, with a repeat interval, another one every interval until Stop()); Stop()
// ends the emission and lets the live particles run out.
//
// Particles are simulated here in scaled time, every frame, in world space, so the
// effect behaves the same headless and in the window; the renderer only draws them.
// Each effect has its own generator: effects never draw from the engine's random
// numbers, so showing one does not change what the game rolls next.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/engine.h"

namespace render {

struct Particle {
  engine::Vec3 position{0};
  engine::Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
};

class ParticleEffect final : public engine::Component {
 public:
  int burstCount = 12;
  float lifetime = 0.3f;    // seconds; each particle lives 0.6 to 1 times this
  float speed = 4;          // units per second at emission, 0.5 to 1 times this
  float spreadAngle = 180;  // cone half-angle about forward, degrees (180: all ways)
  float startSize = 0.15f;
  float endSize = 0.02f;
  engine::Vec4 startColor{1, 0.85f, 0.4f, 1};
  engine::Vec4 endColor{1, 0.3f, 0.05f, 0};
  float gravity = 0;          // units per second squared, downwards
  float repeatInterval = 0;   // > 0: a new burst every interval while playing
  bool playOnEnable = false;  // pooled effects play each time they are shown
  // > 0: while particles live the effect also lights the surfaces within this many
  // metres of it in its start colour (a muzzle flash on the wall, a burst on the ground),
  // as bright as its youngest particle is young.
  float lightRange = 0;

  void Play();
  void Stop();
  // Stop and remove every live particle.
  void Clear();
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }

  const std::vector<Particle>& particles() const { return particles_; }
  // Size and colour of a particle at its age, for drawing.
  float SizeAt(const Particle& p) const;
  engine::Vec4 ColorAt(const Particle& p) const;
  // 0 to 1: how strongly it lights its surroundings now (0 without a light range).
  float LightStrength() const;

  // Enabled effects on active objects of every loaded scene (some may have no live
  // particles); kept up to date as they come and go, so reading it allocates nothing.
  static const std::vector<ParticleEffect*>& AllEnabled(engine::Engine& engine);
  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnEveryFrame() override;

 private:
  void EmitBurst();
  float Random01();

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float sinceBurst_ = 0;
  std::minstd_rand generator_;
};

}  // namespace render

/*
 * Simulates bursts of particles on the CPU and answers how each looks at its age. Play emits at
 * once and turns repetition on; the frame update then moves particles, drops the expired ones and
 * emits any bursts that have come due. Disabling clears everything, so a reused effect starts
 * empty.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/codec.h"
#include "platform/render/enabled_list.h"

namespace render {

void ParticleEffect::OnCreated() {
  // Seeded from the object's slot: repeatable runs, different sprays per effect.
  generator_.seed(static_cast<std::minstd_rand::result_type>(object().slot() * 2654435761u + 1));
}

void ParticleEffect::OnEnabled() {
  EnabledList<ParticleEffect>::Add(*this);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisabled() {
  EnabledList<ParticleEffect>::Remove(*this);
  Clear();
}

void ParticleEffect::Play() {
  emitting_ = true;
  // Restarting the count puts the next repeat a full interval after this burst.
  sinceBurst_ = 0;
  EmitBurst();
}

void ParticleEffect::Stop() {
  emitting_ = false;
}

void ParticleEffect::Clear() {
  emitting_ = false;
  particles_.clear();
}

// Both ends are possible: the generator's minimum maps to 0 and its maximum to 1.
float ParticleEffect::Random01() {
  return static_cast<float>(generator_() - std::minstd_rand::min()) /
         static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

// Position and rotation are read once per burst and the results are in world space, so particles
// already flying do not follow the object when it moves or turns.
void ParticleEffect::EmitBurst() {
  const engine::Transform& t = transform();
  const engine::Vec3 origin = t.position();
  const engine::Quat rotation = t.rotation();
  const float maxAngle = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  const int count = std::max(0, burstCount);
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the cone about +z.
    const float cosTheta = 1 - Random01() * (1 - std::cos(maxAngle));
    // Rounding can leave the difference slightly below zero, which would make the root NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = Random01() * glm::two_pi<float>();
    const engine::Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * (speed * (0.5f + 0.5f * Random01()));
    // The floor keeps lifetime above zero, since size, colour and light strength divide by it.
    p.lifetime = std::max(0.01f, lifetime * (0.6f + 0.4f * Random01()));
    particles_.push_back(p);
  }
}

void ParticleEffect::OnEveryFrame() {
  const float dt = time().deltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes first, so the move below already uses this frame's gravity.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go before new bursts are added, so fresh ones are first seen at age 0 and at
  // their origin.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Without the check for a positive interval, the loop below would never end at 0.
  if (emitting_ && repeatInterval > 0) {
    sinceBurst_ += dt;
    // A long frame catches up and the remainder carries over: 0.25 s at an interval of 0.1 emits
    // two bursts and keeps 0.05.
    while (sinceBurst_ >= repeatInterval) {
      sinceBurst_ -= repeatInterval;
      EmitBurst();
    }
  }
}

float ParticleEffect::SizeAt(const Particle& p) const {
  const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * f;
}

engine::Vec4 ParticleEffect::ColorAt(const Particle& p) const {
  const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return startColor + (endColor - startColor) * f;
}

float ParticleEffect::LightStrength() const {
  if (lightRange <= 0) return 0;
  float strongest = 0;
  for (const Particle& p : particles_)
    strongest = std::max(strongest, 1.0f - std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
  return strongest;
}

const std::vector<ParticleEffect*>& ParticleEffect::AllEnabled(engine::Engine& engine) {
  return EnabledList<ParticleEffect>::Of(engine);
}

void ParticleEffect::Register(engine::TypeRegistry& registry) {
  registry.Component<ParticleEffect>("ParticleEffect")
      .Field("burstCount", &ParticleEffect::burstCount, {0, engine::limits::kMaxParticleBurst})
      .Field("lifetime", &ParticleEffect::lifetime, engine::limits::kDuration)
      .Field("speed", &ParticleEffect::speed, engine::limits::kSpeed)
      .Field("spreadAngle", &ParticleEffect::spreadAngle)
      .Field("startSize", &ParticleEffect::startSize, engine::limits::kSize)
      .Field("endSize", &ParticleEffect::endSize, engine::limits::kSize)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("repeatInterval", &ParticleEffect::repeatInterval, engine::limits::kDuration)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Field("lightRange", &ParticleEffect::lightRange, engine::limits::kSize)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop)
      .Method("Clear", &ParticleEffect::Clear);
}

}  // namespace render

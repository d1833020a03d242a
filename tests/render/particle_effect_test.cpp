// Particle bursts simulated headless: play, repeat, stop, hiding, and that effects
// leave the engine's random numbers alone.

#include "platform/render/particle_effect.h"

#include <gtest/gtest.h>

#include "platform/render/render_module.h"

namespace {

class ParticleEffectTest : public ::testing::Test {
 protected:
  ParticleEffectTest() { render::RegisterRenderTypes(engine_.types()); }
  render::ParticleEffect& NewEffect() {
    engine::SceneObject& o = engine_.CreateObject("Muzzle");
    o.transform().SetPosition({1, 2, 3});
    auto* e = o.AddComponent<render::ParticleEffect>();
    e->burstCount = 10;
    e->lifetime = 0.3f;
    e->speed = 5;
    e->spreadAngle = 20;
    return *e;
  }
  engine::Engine engine_;
};

TEST_F(ParticleEffectTest, BurstFliesForwardInsideItsConeAndRunsOut) {
  render::ParticleEffect& fx = NewEffect();
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  ASSERT_EQ(fx.particles().size(), 10u);
  engine_.RunFrames(6);  // 0.1 s
  for (const render::Particle& p : fx.particles()) {
    const engine::Vec3 d = p.position - engine::Vec3(1, 2, 3);
    EXPECT_GT(d.z, 0.2f);                                      // forward
    EXPECT_LT(glm::length(glm::vec2(d.x, d.y)), d.z * 0.37f);  // within ~20 degrees
    EXPECT_LT(fx.SizeAt(p), fx.startSize);
  }
  fx.Stop();
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.isPlaying());  // live particles run out after Stop
  engine_.RunSeconds(0.3);
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_FALSE(fx.isPlaying());
}

// The light of an effect with a range: full at the burst, fading as the particles age,
// gone with them; an effect without a range lights nothing.
TEST_F(ParticleEffectTest, TheLightFadesWithTheBurstAndNeedsARange) {
  render::ParticleEffect& fx = NewEffect();
  fx.Play();
  EXPECT_EQ(fx.LightStrength(), 0);
  fx.lightRange = 4;
  EXPECT_FLOAT_EQ(fx.LightStrength(), 1);
  engine_.RunFrames(3);
  const float fading = fx.LightStrength();
  EXPECT_GT(fading, 0.3f);
  EXPECT_LT(fading, 0.9f);
  engine_.RunSeconds(0.3);
  EXPECT_EQ(fx.LightStrength(), 0);
}

TEST_F(ParticleEffectTest, RepeatIntervalBurstsUntilStopped) {
  render::ParticleEffect& fx = NewEffect();
  fx.repeatInterval = 0.1f;
  fx.lifetime = 10;
  fx.Play();
  engine_.RunSeconds(0.25);
  EXPECT_EQ(fx.particles().size(), 30u);  // at 0, 0.1 and 0.2 s
  fx.Stop();
  engine_.RunSeconds(0.3);
  EXPECT_EQ(fx.particles().size(), 30u);
}

TEST_F(ParticleEffectTest, HidingClearsAndPlayOnEnableBurstsOnEveryShow) {
  render::ParticleEffect& fx = NewEffect();
  fx.playOnEnable = true;
  fx.object().SetActive(false);
  fx.object().SetActive(true);
  EXPECT_EQ(fx.particles().size(), 10u);
  fx.object().SetActive(false);
  EXPECT_FALSE(fx.isPlaying());
  fx.object().SetActive(true);
  EXPECT_EQ(fx.particles().size(), 10u);
}

TEST_F(ParticleEffectTest, EffectsDoNotDrawFromTheEngineGenerator) {
  engine::Random untouched(engine_.options().seed);
  render::ParticleEffect& fx = NewEffect();
  fx.Play();
  engine_.RunFrames(3);
  EXPECT_EQ(engine_.random().RangeInclusive(0, 1'000'000), untouched.RangeInclusive(0, 1'000'000));
}

}  // namespace

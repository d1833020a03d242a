// The shipped held items load, carry what the game needs, and show their shot: a muzzle
// flash, the kick of the weapon, and the grenade's flight and burst.

#include <gtest/gtest.h>

#include "platform/anim/overlay_clip.h"
#include "platform/anim/recoil_animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_effect.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/grenade.h"
#include "weapons/melee_weapon.h"
#include "weapons/weapon.h"

namespace {

using weapons::Weapon;

// Checks the shipped item templates by instantiating them from the library, first their fields and
// then what a shot and a thrown grenade leave in the world. The constructor gives the player the
// overlay and recoil components, runs one frame and initializes the controller, so a test only has
// to make an item and equip it. Items hang under the camera, which makes their local position a
// direct measure of the kick. Nothing moves between calls: each effect shows only after the test
// has run frames or seconds for it.
class ShippedWeapons : public weapons_test::WeaponsWorld {
 protected:
  ShippedWeapons() : WeaponsWorld(0.05f) {
    player->AddComponent<engine::OverlayClipPlayer>();
    recoil = player->AddComponent<engine::RecoilAnimator>();
    e.RunFrames(1);
    controller->Initialize();
  }
  engine::SceneObject& Make(const char* name) {
    const engine::Template* tmpl = library->FindTemplate(name);
    EXPECT_NE(tmpl, nullptr) << name;
    engine::SceneObject& o = e.Instantiate(*tmpl);
    o.transform().SetParent(&cameraObject->transform(), false);
    return o;
  }
  engine::RecoilAnimator* recoil = nullptr;
};

TEST_F(ShippedWeapons, RiflePistolAndKnifeCarryWhatTheyNeed) {
  Weapon* rifle = Make("WeaponRifle").GetComponent<Weapon>();
  Weapon* pistol = Make("WeaponPistol").GetComponent<Weapon>();
  ASSERT_NE(rifle, nullptr);
  ASSERT_NE(pistol, nullptr);
  EXPECT_TRUE(rifle->supportsAuto && rifle->supportsBurst);
  EXPECT_GT(rifle->burstLength, 1);
  // The pistol has neither flag, so Semi is the one mode it can be in.
  EXPECT_FALSE(pistol->supportsAuto || pistol->supportsBurst);
  EXPECT_EQ(pistol->_fireMode, engine::FireMode::Semi);
  ASSERT_EQ(rifle->scopeGroups.size(), 2u);
  for (const auto& group : rifle->scopeGroups) {
    ASSERT_GE(group.attachments.size(), 2u);
    for (const auto& scope : group.attachments) {
      ASSERT_NE(scope.Get(), nullptr);
      EXPECT_NE(scope->aimPoint.Get(), nullptr) << scope->object().name();
      // The aimed view is the weapon's field of view times this zoom, so a value below 1 is what
      // narrows the view.
      EXPECT_LT(scope->aimFovZoom, 1) << scope->object().name();
    }
  }
  EXPECT_GE(rifle->barrelAttachments.attachments.size(), 2u);
  EXPECT_GE(rifle->gripAttachments.attachments.size(), 2u);
  for (Weapon* w : {rifle, pistol}) {
    SCOPED_TRACE(w->object().name());
    EXPECT_GT(w->fireRate, 0);
    EXPECT_GT(w->magazine, 0);
    // The same record the test writes to, so rounds set there are the ones the weapon draws from.
    EXPECT_EQ(w->bulletSettings, data);
    // A weapon without a reload clip refuses to reload, so an asset that fails to load would block
    // reloading altogether.
    EXPECT_TRUE(engine::OverlayClipAsset::IsValid(w->reloadClip));
    EXPECT_TRUE(engine::OverlayClipAsset::IsValid(w->grenadeClip));
    EXPECT_NE(w->cameraShake, nullptr);
    EXPECT_NE(w->recoilData, nullptr);
    EXPECT_NE(w->FireParticle.Get(), nullptr);
    EXPECT_NE(w->FireSource.Get(), nullptr);
    EXPECT_NE(w->ReloadAuClip, nullptr);
    EXPECT_NE(w->EmptyAuClip, nullptr);
    EXPECT_EQ(w->object().tag(), "Weapon");
  }
  auto* knife = Make("WeaponKnife").GetComponent<weapons::MeleeWeapon>();
  ASSERT_NE(knife, nullptr);
  EXPECT_TRUE(engine::OverlayClipAsset::IsValid(knife->meleeAttackAnimation));
  EXPECT_GT(knife->meleeAttackDelay, 0);
}

TEST_F(ShippedWeapons, AShotFlashesAtTheMuzzleAndKicksTheRifle) {
  data->DefaultBulletTotal = 90;
  engine::SceneObject& o = Make("WeaponRifle");
  auto* rifle = o.GetComponent<Weapon>();
  rifle->OnEquip(*player);
  // Equipping draws a full magazine of 30 from the 90 in the total.
  EXPECT_EQ(rifle->_magazine, 30);
  e.RunFrames(2);
  ASSERT_TRUE(rifle->OnFirePressed());
  e.RunFrames(1);
  // Called by hand after the frame, because this class adds no pose animator to do it; the shake
  // is read after this update.
  controller->UpdateCamera();
  EXPECT_FALSE(rifle->FireParticle->particles().empty());
  // Negative local z points back toward the camera, so this is the recoil pushing the rifle at the
  // viewer.
  EXPECT_LT(o.transform().localPosition().z, 0);
  EXPECT_NE(controller->cameraShake(), engine::Vec3(0));
  rifle->OnFireReleased();
  // Two seconds, long enough for the particles to die and the kick to settle.
  e.RunFrames(40);
  EXPECT_TRUE(rifle->FireParticle->particles().empty());
  EXPECT_NEAR(o.transform().localPosition().z, 0, 1e-3f);
}

TEST_F(ShippedWeapons, AThrownGrenadeFliesBurstsAndCatchesTheEnemiesNearIt) {
  data->LevelEnemyMaxNum = 10;
  // Both pools are set up before the frame below and the throw, since the grenade and its burst
  // are taken from pools.
  auto* grenades = Pool("GrenadePool", "Grenade", 3);
  Pool("GrenadeBurstPool", "FxGrenadeBurst", 3);
  enemies::EnemyControl& near = Enemy({1, 0, 8});
  enemies::EnemyControl& far = Enemy({0, 0, 30});
  e.RunFrames(1);
  auto* rifle = Make("WeaponRifle").GetComponent<Weapon>();
  rifle->OnEquip(*player);
  // The speed is set here so that the arc, with the slight upward tilt, comes down near the enemy
  // at z 8 and well short of the one at z 30.
  rifle->grenadeSpeed = 9;
  cameraObject->transform().SetLocalRotation(
      engine::AngleAxis(-10, engine::kRight));  // a little up
  ASSERT_TRUE(rifle->OnGrenadeThrow());
  // The throw is accepted at once but the grenade leaves only after the release delay; the extra
  // 0.06 s covers one more 0.05 s frame.
  e.RunSeconds(rifle->grenadeRelease + 0.06);
  ASSERT_EQ(InUse(grenades), 1);
  // With one grenade in use, the single active object in the pool is the thrown one. The pointer
  // stays usable after the burst because the object goes back to the pool instead of being
  // destroyed.
  engine::SceneObject* thrown = nullptr;
  for (const auto& ref : grenades->ExampleObjs)
    if (ref->activeSelf()) thrown = ref.Get();
  const float startZ = thrown->transform().position().z;
  e.RunSeconds(0.5);
  EXPECT_GT(thrown->transform().position().z, startZ + 2);  // seen flying away
  e.RunSeconds(2);
  EXPECT_NEAR(thrown->transform().position().z, 8, 3);         // it came down near the enemy...
  EXPECT_NEAR(thrown->transform().position().y, 0.1f, 0.05f);  // ...and lies on the floor
  EXPECT_EQ(InUse(grenades), 0);                               // burst and back in its pool
  EXPECT_TRUE(near.defeated());  // counted at once; the body falls before it goes back
  EXPECT_FALSE(far.defeated());
  EXPECT_EQ(data->LevelEnemyMaxNum, 9);
  EXPECT_EQ(thrown->GetComponent<weapons::Grenade>()->lastCaught(), 1);
  e.RunSeconds(1.2);
  EXPECT_FALSE(near.object().activeSelf());
  EXPECT_TRUE(far.object().activeSelf());
}

}  // namespace

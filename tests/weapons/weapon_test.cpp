// The firearm, the attachment groups and the melee weapon on a character built in the test:
// fire interval and modes, the magazine and the shared total, scopes and attachments.

#include "weapons/weapon.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/anim/layered_pose_animator.h"
#include "platform/anim/overlay_clip.h"
#include "platform/anim/pose_layer.h"
#include "platform/anim/recoil_animator.h"
#include "platform/anim/rig.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/melee_weapon.h"

namespace {

using engine::FireMode;
using weapons::Weapon;

// Exercises firearms and the melee weapon on a player that carries the overlay, recoil and pose
// components they work with. A test makes an item, equips it, then calls the press, release and
// reload handlers directly, while frames of 0.05 s drive the shots and endings those calls
// schedule. Rounds move between the shared total and a weapon's magazine, with magazineNum
// mirroring the magazine of the weapon in hand, and most checks compare these three. Timing is
// therefore counted in frames: at a rate of 600 an interval is two frames.
class Armoury : public weapons_test::WeaponsWorld {
 protected:
  Armoury() : WeaponsWorld(0.05f) {
    overlay = player->AddComponent<engine::OverlayClipPlayer>();
    recoil = player->AddComponent<engine::RecoilAnimator>();
    pose = player->AddComponent<engine::LayeredPoseAnimator>();
    // Reloading needs a clip, so the fixture supplies a plain one lasting a second.
    reload.clip.length = 1;
    reload.clip.translation.y = engine::FloatCurve::Linear(0, 0, 1, -0.1f);
    e.RunFrames(1);  // pools fill
  }
  // The rate is in rounds per minute: 600 gives 60 / 600 = 0.1 s between shots, or two frames, and
  // 300 gives 0.2 s, or four. The weapon starts unequipped with nothing drawn from the total, so
  // Equip has to follow.
  Weapon& Rifle(int capacity = 30, float rate = 600) {
    engine::SceneObject& o = e.CreateObject("Rifle");
    o.transform().SetParent(&player->transform(), false);
    auto* w = o.AddComponent<Weapon>();
    w->magazine = capacity;
    w->fireRate = rate;
    w->bulletSettings = data;
    w->reloadClip = &reload;
    w->recoilData = &kick;
    return *w;
  }
  void Equip(weapons::FPSItem& item) {
    // Activated first, because a weapon that was put away is inactive.
    item.object().SetActive(true);
    item.OnEquip(*player);
  }
  // Shots fired while `frames` frames run.
  int Shots(Weapon& w, int frames) {
    // The shot fired by the press itself comes before this reading, so callers add 1 for it. A
    // reload during the frames would spoil the difference.
    const int before = w._magazine;
    e.RunFrames(frames);
    return before - w._magazine;
  }

  engine::OverlayClipPlayer* overlay = nullptr;
  engine::RecoilAnimator* recoil = nullptr;
  engine::LayeredPoseAnimator* pose = nullptr;
  // The fixture owns both assets and weapons from Rifle only point at them, so changing one here
  // changes it for each of those weapons.
  engine::OverlayClipAsset reload;
  engine::RecoilProfileAsset kick;
};

// The draw is the smaller of the capacity, 30, and the total: 100 leaves 70, while 20 gives a
// part-filled magazine and leaves nothing.
TEST_F(Armoury, EquipFillsTheMagazineFromTheTotal) {
  struct Case {
    int total, magazine, left;
  } cases[] = {{100, 30, 70}, {30, 30, 0}, {20, 20, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    data->DefaultBulletTotal = c.total;
    data->magazineNum = -7;  // untouched when there is nothing to draw
    Weapon& w = Rifle();
    Equip(w);
    EXPECT_EQ(w._magazine, c.magazine);
    EXPECT_EQ(data->DefaultBulletTotal, c.left);
    EXPECT_EQ(data->magazineNum, c.total > 0 ? c.magazine : -7);
    w.object().Destroy();
    e.RunFrames(1);
  }
}

// The old rounds go back before the new ones are drawn, so 10 + 100 makes 110, from which 30 are
// taken and 80 stay. With 10 + 5 only 15 exist and all are loaded. A full magazine is still
// accepted although no count changes; only no rounds at all is refused.
TEST_F(Armoury, ReloadPutsTheMagazineBackFirstAndDrawsAFullOne) {
  struct Case {
    int magazine, total, after, left;
    bool accepted;
  } cases[] = {
      {10, 5, 15, 0, true}, {10, 100, 30, 80, true}, {30, 10, 30, 10, true}, {0, 0, 0, 0, false}};
  Weapon& w = Rifle();
  Equip(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.magazine) + " + " + std::to_string(c.total));
    w._magazine = c.magazine;
    data->DefaultBulletTotal = c.total;
    EXPECT_EQ(w.OnReload(), c.accepted);
    EXPECT_EQ(w._magazine, c.after);
    EXPECT_EQ(data->DefaultBulletTotal, c.left);
    if (c.accepted) {
      EXPECT_EQ(data->magazineNum, c.after);
    }
    EXPECT_EQ(w.IsScheduled("OnActionEnded"), c.accepted);
    // The pending end of the action is dropped so that the next case starts clear; otherwise the
    // refused last case would still find the call scheduled by the case before it.
    w.CancelAllScheduled();
  }
  w.reloadClip = nullptr;  // no clip: refused, nothing moves
  w._magazine = 3;
  data->DefaultBulletTotal = 50;
  EXPECT_FALSE(w.OnReload());
  EXPECT_EQ(w._magazine, 3);
  EXPECT_EQ(data->DefaultBulletTotal, 50);
}

TEST_F(Armoury, ASecondPressInsideTheIntervalIsRefused) {
  data->DefaultBulletTotal = 100;
  Weapon& w = Rifle(30, 600);  // 0.1 s between shots
  Equip(w);
  // Two frames make one full interval, so the equip cannot hold back the first press.
  e.RunFrames(2);
  ASSERT_TRUE(w.OnFirePressed());
  EXPECT_EQ(data->magazineNum, 29);
  e.RunFrames(1);  // 0.05 s
  // A refused press spends no round, which is why the count stays at 29.
  EXPECT_FALSE(w.OnFirePressed());
  EXPECT_EQ(data->magazineNum, 29);
  e.RunFrames(1);  // 0.1 s
  EXPECT_TRUE(w.OnFirePressed());
  EXPECT_EQ(data->magazineNum, 28);
}

TEST_F(Armoury, AMagazineOfThirtyFiresThirtyShots) {
  // Exactly one magazine, so equipping empties the total and nothing is left to refill from.
  data->DefaultBulletTotal = 30;
  Weapon& w = Rifle(30, 600);
  Equip(w);
  for (int shot = 1; shot <= 30; ++shot) {
    e.RunFrames(2);
    ASSERT_TRUE(w.OnFirePressed());
    if (shot == 1) {
      EXPECT_EQ(data->magazineNum, 29);
    }
  }
  EXPECT_EQ(data->magazineNum, 0);
  e.RunFrames(2);
  // A shot plays its sound through this pool whether it hits or misses, so an unchanged count
  // shows that none was fired. No frame runs in between that could return a sound.
  const int sounds = InUse(controller->ScourcePool.Get());
  EXPECT_TRUE(w.OnFirePressed());  // accepted, but no round: no shot
  EXPECT_EQ(data->magazineNum, 0);
  EXPECT_EQ(InUse(controller->ScourcePool.Get()), sounds);
}

// The order is Semi, Burst, Auto and back to Semi, and modes without their flag are skipped. With
// neither flag set, Semi leads to itself.
TEST_F(Armoury, FireModesCycleByTheWeaponsFlags) {
  struct Case {
    bool burst, automatic;
    std::vector<FireMode> cycle;  // from Semi
  } cases[] = {
      {true, true, {FireMode::Burst, FireMode::Auto, FireMode::Semi}},
      {true, false, {FireMode::Burst, FireMode::Semi}},
      {false, true, {FireMode::Auto, FireMode::Semi}},
      {false, false, {FireMode::Semi, FireMode::Semi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.burst) + std::to_string(c.automatic));
    Weapon& w = Rifle();
    w.supportsBurst = c.burst;
    w.supportsAuto = c.automatic;
    w.burstLength = 3;
    Equip(w);
    for (FireMode expected : c.cycle) {
      w.OnChangeFireMode();
      EXPECT_EQ(w._fireMode, expected);
      EXPECT_EQ(recoil->fireMode, expected);  // handed on, and read back per shot
      // Entering Burst loads the counter with the burst length.
      if (expected == FireMode::Burst) {
        EXPECT_EQ(w.bursts(), 3);
      }
    }
    w.object().Destroy();
    e.RunFrames(1);
  }
}

TEST_F(Armoury, BurstFiresItsLengthUnlessReleasedEarly) {
  data->DefaultBulletTotal = 200;
  // Sixty rounds cover all three parts below, 3 + 1 + 11 = 15 shots, so an empty magazine never
  // explains why firing stops.
  Weapon& w = Rifle(60, 600);
  w.supportsBurst = true;
  w.burstLength = 3;
  Equip(w);
  w.OnChangeFireMode();
  e.RunFrames(2);
  ASSERT_TRUE(w.OnFirePressed());
  // Twelve frames hold six intervals, so it is the burst count that ends the firing, not lack of
  // time.
  EXPECT_EQ(1 + Shots(w, 12), 3);  // the other two 0.1 s apart, then released
  EXPECT_FALSE(w.IsAnyScheduled());
  EXPECT_FALSE(recoil->isPlaying());

  ASSERT_TRUE(w.OnFirePressed());
  // Half an interval: the release arrives before the second shot is due.
  e.RunFrames(1);
  w.OnFireReleased();  // let go after the first shot: the rest of the burst is cancelled
  EXPECT_EQ(1 + Shots(w, 12), 1);

  w.burstLength = 0;  // the count passes zero: it goes on like Auto until released
  ASSERT_TRUE(w.OnFirePressed());
  // Twenty frames are ten intervals, giving ten shots on top of the one from the press.
  EXPECT_EQ(1 + Shots(w, 20), 11);
  w.OnFireReleased();
  EXPECT_EQ(Shots(w, 6), 0);
}

TEST_F(Armoury, AutoFiresEveryIntervalUntilAReloadStopsIt) {
  data->DefaultBulletTotal = 200;
  Weapon& w = Rifle(30, 600);
  w.supportsAuto = true;
  Equip(w);
  w.OnChangeFireMode();
  ASSERT_EQ(w._fireMode, FireMode::Auto);
  e.RunFrames(2);
  ASSERT_TRUE(w.OnFirePressed());
  // Ten frames are five intervals; the shot from the press came earlier and is not counted here.
  EXPECT_EQ(Shots(w, 10), 5);
  EXPECT_TRUE(recoil->isPlaying());
  EXPECT_LT(w.transform().localPosition().z, 0);  // the kick shows on the held weapon
  ASSERT_TRUE(w.OnReload());
  // After six shots 24 rounds were left; they go back to the total and a full 30 come out.
  EXPECT_EQ(w._magazine, 30);
  EXPECT_FALSE(w.IsScheduled("OnFire"));
  EXPECT_FALSE(recoil->isPlaying());
  // Time for five more shots if the repeating fire had survived the reload.
  e.RunFrames(10);
  EXPECT_EQ(w._magazine, 30);
}

TEST_F(Armoury, SemiEndsItsRecoilOneIntervalLater) {
  data->DefaultBulletTotal = 100;
  Weapon& w = Rifle(30, 300);  // 0.2 s
  Equip(w);
  // At this rate four frames make one interval.
  e.RunFrames(4);
  ASSERT_TRUE(w.OnFirePressed());
  EXPECT_TRUE(recoil->isPlaying());
  // In Semi the weapon schedules its own release, so the recoil stops even though the test never
  // lets go of the trigger.
  EXPECT_TRUE(w.IsScheduled("OnFireReleased"));
  // Five frames go just past the 0.2 s interval, so the release has run and no second shot has
  // followed.
  EXPECT_EQ(Shots(w, 5), 0);
  EXPECT_FALSE(recoil->isPlaying());
}

// Plays 400 random steps and checks after each that the total, both magazines and the rounds fired
// still add up to the starting 150.
TEST_F(Armoury, NoRoundIsLostOverAnySequenceOfEquipsShotsAndReloads) {
  const int start = 150;
  data->DefaultBulletTotal = start;
  Weapon& rifle = Rifle(30, 600);
  Weapon& pistol = Rifle(12, 600);
  Weapon* held = &rifle;
  Equip(rifle);
  pistol.object().SetActive(false);
  int fired = 0;
  // The fixed seed and the plain remainder, with no library distribution, repeat the same sequence
  // on every run, so a failing step number can be reproduced.
  std::mt19937 dice(5);
  for (int step = 0; step < 400; ++step) {
    // Values 2 and 3 both fall to the default, so about half the steps are shots.
    switch (dice() % 4) {
      case 0: {  // change weapons as the controller does: put away, then equip the other
        held->OnUnEquip();
        held->object().SetActive(false);
        held = held == &rifle ? &pistol : &rifle;
        Equip(*held);
        break;
      }
      case 1:
        held->OnReload();
        // The reload's scheduled ending is dropped so the next step need not wait for the clip.
        held->CancelAllScheduled();
        break;
      default: {
        // One full interval, so the press below is not refused for coming too early.
        e.RunFrames(2);
        const int before = held->_magazine;
        held->OnFirePressed();
        // Counted from the magazine rather than from the accepted press, because a press on an
        // empty magazine is accepted too but fires nothing.
        fired += before - held->_magazine;
        break;
      }
    }
    ASSERT_EQ(data->DefaultBulletTotal + rifle._magazine + pistol._magazine + fired, start)
        << "step " << step;
    // magazineNum has to follow the weapon in hand through each swap, reload and shot.
    ASSERT_EQ(data->magazineNum, held->_magazine) << "step " << step;
  }
  // Guards the test itself: the sums would also hold if hardly any shot had been fired.
  EXPECT_GT(fired, 60);
  // Leaving the match returns magazineNum to the total: every round counted once.
  held->OnUnEquip();
  EXPECT_EQ(data->DefaultBulletTotal + data->magazineNum + fired, start);
}

// Adds scopes, barrels and grips to the plain rifle, to check how the active part sets the view,
// the sensitivity and the pose layers.
class Sights : public Armoury {
 protected:
  // Three scope groups of one scope each (zooms 0.5, 0.25, 0.1), a barrel and a grip group.
  Weapon& Scoped() {
    Weapon& w = Rifle();
    // Aimed, the three scopes give 80 times their zoom: 40, 20 and 8.
    w.fieldOfView = 80;
    const float zooms[] = {0.5f, 0.25f, 0.1f};
    for (float zoom : zooms) {
      auto* scope = Part(w, "Scope").AddComponent<weapons::ScopeAttachment>();
      scope->aimFovZoom = zoom;
      // Gives 1, 0.5 and 0.2, so the look slows down as the zoom grows stronger.
      scope->sensitivityMultiplier = zoom * 2;
      scope->aimPoint = &Part(w, "AimPoint");
      w.scopeGroups.push_back({{scope}, 0});
    }
    for (int i = 0; i < 2; ++i) {
      w.barrelAttachments.attachments.push_back(
          Part(w, "Barrel").AddComponent<weapons::BaseAttachment>());
      w.gripAttachments.attachments.push_back(
          Part(w, "Grip").AddComponent<weapons::BaseAttachment>());
    }
    // Takes the active scope's aim point from the weapon, which lets a test read back which one
    // was handed on.
    w.object().AddComponent<engine::ItemPoseEntity>();
    return w;
  }
  engine::SceneObject& Part(Weapon& w, const char* name) {
    engine::SceneObject& o = e.CreateObject(name);
    o.transform().SetParent(&w.transform(), false);
    return o;
  }
};

TEST_F(Sights, ScopesCycleWithTheirZoomAndAimPointAtOnce) {
  Weapon& w = Scoped();
  Equip(w);
  EXPECT_FLOAT_EQ(controller->targetFov(), 80);
  ASSERT_TRUE(w.OnAimPressed());
  EXPECT_TRUE(properties->GetBool("IsAiming"));
  EXPECT_FLOAT_EQ(controller->targetFov(), 40);
  EXPECT_FLOAT_EQ(properties->GetFloat("SensitivityMultiplier"), 1);
  // Two steps without a frame between them: the third scope must take effect while the aim is
  // still held.
  w.OnCycleScope();
  w.OnCycleScope();
  EXPECT_EQ(w.scopeIndex(), 2);
  EXPECT_FLOAT_EQ(controller->targetFov(), 8);
  EXPECT_FLOAT_EQ(properties->GetFloat("SensitivityMultiplier"), 0.2f);
  auto* entity = w.object().GetComponent<engine::ItemPoseEntity>();
  EXPECT_EQ(entity->GetDefaultAimPoint(),
            &w.scopeGroups[2].GetActiveAttachment()->aimPoint->transform());
  w.OnCycleScope();  // past the last group: back to the first
  EXPECT_EQ(w.scopeIndex(), 0);
  EXPECT_FLOAT_EQ(controller->targetFov(), 40);
  ASSERT_TRUE(w.OnAimReleased());
  EXPECT_FALSE(properties->GetBool("IsAiming"));
  // Letting go returns to the weapon's own unzoomed field of view.
  EXPECT_FLOAT_EQ(controller->targetFov(), 80);
  EXPECT_FLOAT_EQ(properties->GetFloat("SensitivityMultiplier"), 1);
}

TEST_F(Sights, AttachmentTypeOneIsTheBarrelTwoTheGripAnyOtherTheActiveScope) {
  Weapon& w = Scoped();
  // Despite its name this is the scope at index 0, the one mounted at the start; the one added
  // next takes index 1.
  auto* second = w.scopeGroups[0].attachments[0].Get();
  w.scopeGroups[0].attachments.push_back(
      Part(w, "Scope2").AddComponent<weapons::ScopeAttachment>());
  Equip(w);
  struct Case {
    int type;
    int barrel, grip, scope;  // active indices after the change
  } cases[] = {{1, 1, 0, 0}, {2, 1, 1, 0}, {0, 1, 1, 1}, {5, 1, 1, 0}, {-3, 1, 1, 1}, {1, 0, 1, 1}};
  // The cases build on each other, each change starting from the indices the last one left. Groups
  // of two flip between 0 and 1, so type 0 moves the scope to 1, type 5 back to 0 and type -3 to 1
  // again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    w.OnAttachmentChanged(c.type);
    EXPECT_EQ(w.barrelAttachments._activeIndex, c.barrel);
    EXPECT_EQ(w.gripAttachments._activeIndex, c.grip);
    EXPECT_EQ(w.scopeGroups[0]._activeIndex, c.scope);
  }
  EXPECT_FALSE(second->object().activeSelf());  // hidden while the second scope is mounted
}

TEST_F(Sights, GroupsShowTheActiveMemberAndRelinkItsLayers) {
  // A short motion of 0.2 s, so a test can wait for it to end and then see whether linking started
  // it anew.
  engine::BoneMotionAsset motion;
  motion.translation.x = engine::FloatCurve::Linear(0, 0, 0.2f, 0.01f);
  Weapon& w = Scoped();
  weapons::BaseAttachmentGroup& barrels = w.barrelAttachments;
  barrels.attachments.push_back(Part(w, "Barrel3").AddComponent<weapons::BaseAttachment>());
  for (auto& b : barrels.attachments) b->attachmentLayerSettings = {&motion};
  // Authored visible: Initialize shows the active one and leaves the others alone.
  barrels.Initialize(pose);
  for (auto& b : barrels.attachments) EXPECT_TRUE(b->object().activeSelf());
  // Set straight to the last of three, so that one cycle has to wrap round to 0.
  barrels._activeIndex = 2;
  barrels.CycleAttachments(pose);
  EXPECT_EQ(barrels._activeIndex, 0);
  EXPECT_FALSE(barrels.attachments[2]->object().activeSelf());
  EXPECT_TRUE(barrels.attachments[0]->object().activeSelf());

  // A group of one hides and shows the same member and links its layers again.
  weapons::BaseAttachmentGroup single{{barrels.attachments[0]}, 0};
  e.RunFrames(10);  // the motion has ended
  // Starting from zero proves that the one motion counted below comes from the cycle itself.
  EXPECT_EQ(pose->activeMotions(), 0);
  single.CycleAttachments(pose);
  EXPECT_EQ(single._activeIndex, 0);
  EXPECT_TRUE(single.GetActiveAttachment()->object().activeSelf());
  EXPECT_EQ(pose->activeMotions(), 1);

  // A group without members must take both calls without harm and report no active attachment.
  weapons::ScopeAttachmentGroup empty;
  empty.Initialize(pose);
  empty.CycleAttachments(pose);
  EXPECT_EQ(empty.GetActiveAttachment(), nullptr);
}

TEST_F(Armoury, MeleeAttacksOncePerDelay) {
  engine::OverlayClipAsset swing;
  swing.clip.length = 0.3f;
  swing.clip.rotation.x = engine::FloatCurve::Linear(0, 0, 0.3f, 40);
  engine::SceneObject& o = e.CreateObject("Knife");
  o.transform().SetParent(&player->transform(), false);
  auto* knife = o.AddComponent<weapons::MeleeWeapon>();
  // No equip clip is set yet, and that is what lets the first attack go through right after
  // equipping.
  knife->meleeAttackAnimation = &swing;
  knife->meleeAttackDelay = 1;
  Equip(*knife);
  EXPECT_TRUE(knife->OnFirePressed());  // at once after equipping
  EXPECT_EQ(overlay->current(), &swing);
  e.RunFrames(10);  // 0.5 s
  // Half of the one-second delay has passed, so the attack is refused.
  EXPECT_FALSE(knife->OnFirePressed());
  e.RunFrames(10);  // 1 s after the first
  EXPECT_TRUE(knife->OnFirePressed());
  // The knife takes part in attacks only: aiming, reloading and throwing are declined.
  EXPECT_FALSE(knife->OnAimPressed());
  EXPECT_FALSE(knife->OnReload());
  EXPECT_FALSE(knife->OnGrenadeThrow());

  // With an equip clip the timer is not reset: attacks wait for the delay since the load.
  knife->equipClip = &swing;
  // Far longer than the second or so this test has run, so the attack can only be refused unless
  // equipping resets the timer.
  knife->meleeAttackDelay = 100;
  Equip(*knife);
  EXPECT_FALSE(knife->OnFirePressed());
}

}  // namespace

#pragma once
// The kit's procedural weapon recoil. A firearm initialises it on equip with its recoil
// profile, fire rate and fire mode, plays one kick per shot and stops it when the trigger
// is let go. Every frame the animator eases its pose offset (a kick back and a turn of the
// weapon) toward the kick and lets the kick die away; the pose code adds the offset to the
// held item (positionOffset / rotationOffset).
//
// While playing, the kick recovers only slowly, so held automatic fire climbs; once
// stopped it returns to rest at the profile's full recovery rate.

#include <cstdint>
#include <random>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class TypeRegistry;

// Selected fire mode of a firearm, handed to the recoil animator and read back from it.
enum class FireMode : int32_t { Semi = 0, Burst = 1, Auto = 2 };

// One shot's kick: ranges (min, max) per component, drawn at every shot.
class RecoilProfileAsset final : public Asset {
 public:
  Vec2 pitchKick{1, 2};         // degrees the muzzle turns up
  Vec2 yawKick{-0.5f, 0.5f};    // degrees left (negative) or right
  Vec2 rollKick{-1, 1};         // degrees of roll
  Vec2 kickBack{0.02f, 0.04f};  // units the weapon moves back
  float snappiness = 25;        // rate (1/s) at which the pose follows the kick
  float recovery = 10;          // rate (1/s) at which the kick returns to rest once stopped
  float sustainedRecovery = 2;  // the same while the trigger is held
  float aimMultiplier = 0.5f;   // share of the kick while aiming

  static void Register(TypeRegistry& registry);
};

class RecoilAnimator final : public Component {
 public:
  FireMode fireMode = FireMode::Semi;  // what the firearm selected; read back by it per shot
  bool isAiming = false;               // written by the firearm; scales the kick

  // A new profile and fire rate (rounds per minute); the pose starts from rest.
  void Init(RecoilProfileAsset* profile, float fireRate, FireMode mode);
  // One shot's kick. Nothing without a profile.
  void Play();
  // The trigger is released: the pose returns to rest at the full recovery rate.
  void Stop();

  bool isPlaying() const { return playing_; }
  RecoilProfileAsset* profile() const { return profile_; }
  float fireRate() const { return fireRate_; }
  // Offsets of the held item from its pose: position in its local units (z forward, so a
  // kick back is negative z) and Euler degrees (a muzzle kicked up is a negative pitch).
  Vec3 positionOffset() const { return position_; }
  Vec3 rotationOffset() const { return rotation_; }

  // Advances the ease by `dt` seconds; the every-frame hook calls it with the frame time.
  void Advance(float dt);

  static void Register(TypeRegistry& registry);

 protected:
  void OnEveryFrame() override;

 private:
  float Draw(Vec2 range);

  RecoilProfileAsset* profile_ = nullptr;
  float fireRate_ = 0;
  bool playing_ = false;
  Vec3 targetPosition_{0}, targetRotation_{0};
  Vec3 position_{0}, rotation_{0};
  std::minstd_rand generator_{0x5eed};  // its own: recoil never changes what the game rolls
};

void RegisterRecoilTypes(TypeRegistry& registry);

}  // namespace engine

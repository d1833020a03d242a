#pragma once
// The match's heads-up display beyond the counts the match manager writes: the health
// bar bound to the record's Health and HealthMax, a short red flash at the screen's edge
// on each strike with a marker on a ring round the crosshair in the striker's direction,
// the kills count, an announcement at the start of every wave of defeats, and the
// crosshair's markers: one when a shot hits an enemy, a distinct one when it fells it;
// and a sound for each strike.

#include "game/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace audio {
class AudioSource;
}  // namespace audio

namespace ui {
class LayoutRect;
class TextLabel;
}  // namespace ui

namespace game {

class MatchHud final : public engine::Component {
 public:
  static constexpr float kFlashSeconds = 0.35f;
  static constexpr float kArrowSeconds = 1.5f;
  static constexpr float kAnnounceSeconds = 2.5f;
  static constexpr int32_t kWaveSize = 10;  // defeats per wave
  static constexpr float kHitMarkerSeconds = 0.15f;
  static constexpr float kKillMarkerSeconds = 0.45f;

  FPSGameData* gameData = nullptr;
  engine::Ref<ui::LayoutRect> HealthFill;  // its right anchor follows Health / HealthMax
  engine::Ref<ui::TextLabel> HealthText;
  engine::Ref<engine::SceneObject> DamageFlash;
  engine::Ref<ui::LayoutRect> DamageArrow;  // placed on the ring toward the striker
  float ArrowRadius = 120;                  // canvas units from the crosshair
  engine::Ref<ui::TextLabel> KillsText;
  engine::Ref<ui::TextLabel> WaveText;          // shown for a while when a wave begins
  engine::Ref<engine::SceneObject> HitMarker;   // at the crosshair: a shot hit an enemy
  engine::Ref<engine::SceneObject> KillMarker;  // at the crosshair: a shot felled one
  engine::Ref<audio::AudioSource> StruckSound;  // played from the start on each strike

  // Angle of `from` as seen by the player, in radians clockwise from straight ahead.
  float BearingTo(engine::Vec3 from) const;
  int32_t kills() const { return kills_; }

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  void OnStruck(engine::Vec3 from);
  void OnEnemyShot(bool felled);
  void Announce(int32_t wave);

  engine::EventHandle struck_;
  engine::EventHandle shot_;
  engine::Ref<engine::SceneObject> player_;
  int32_t startEnemies_ = 0;
  int32_t kills_ = 0;
  int32_t wave_ = 0;
  float flashLeft_ = 0;
  float arrowLeft_ = 0;
  float announceLeft_ = 0;
  float hitMarkerLeft_ = 0;
  float killMarkerLeft_ = 0;
  // What the labels show now, so that they are rewritten only on a change.
  int32_t shownHealth_ = -1, shownHealthMax_ = -1, shownKills_ = -1;
  const ui::TextLabel* shownHealthLabel_ = nullptr;
  const ui::TextLabel* shownKillsLabel_ = nullptr;
};

}  // namespace game

/*
 * Turns match events and the shared record into the player's display. The event handlers show a
 * flash, arrow or marker and set its remaining seconds; the step after each frame counts these
 * down, hides what has run out and refreshes health and defeats. Defeats are not counted from
 * events but derived from how far the number of enemies left has dropped since the first frame,
 * and the wave follows from them.
 */
#include "game/match_hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "game/match_events.h"
#include "platform/audio/audio_source.h"
#include "platform/core/codec.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"

namespace game {

using engine::SetShown;

void MatchHud::Register(engine::TypeRegistry& registry) {
  registry.Component<MatchHud>("MatchHud")
      .Field("gameData", &MatchHud::gameData)
      .Field("HealthFill", &MatchHud::HealthFill)
      .Field("HealthText", &MatchHud::HealthText)
      .Field("DamageFlash", &MatchHud::DamageFlash)
      .Field("DamageArrow", &MatchHud::DamageArrow)
      .Field("ArrowRadius", &MatchHud::ArrowRadius)
      .Field("KillsText", &MatchHud::KillsText)
      .Field("WaveText", &MatchHud::WaveText)
      .Field("HitMarker", &MatchHud::HitMarker)
      .Field("KillMarker", &MatchHud::KillMarker)
      .Field("StruckSound", &MatchHud::StruckSound);
}

namespace {
// Appends the number to the label's text in the memory it already has: the display
// changes every frame and should cost no allocation.
void AppendNumber(std::string& text, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always fits.
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, written.ptr);
}
}  // namespace

void MatchHud::OnEnabled() {
  // Both handlers capture this, so their handles are kept and OnDisabled must remove them.
  struck_ = MatchEvents::PlayerStruck.Add([this](engine::Vec3 from, int32_t) { OnStruck(from); });
  shot_ = MatchEvents::EnemyShot.Add([this](bool felled) { OnEnemyShot(felled); });
}

void MatchHud::OnDisabled() {
  MatchEvents::PlayerStruck.Remove(struck_);
  MatchEvents::EnemyShot.Remove(shot_);
}

void MatchHud::OnFirstFrame() {
  player_ = engine().FindWithTag("Player");
  startEnemies_ = gameData ? gameData->LevelEnemyMaxNum : 0;
  SetShown(DamageFlash, false);
  SetShown(HitMarker, false);
  SetShown(KillMarker, false);
  if (DamageArrow) SetShown(engine::Ref<engine::SceneObject>(&DamageArrow->object()), false);
  // The first wave is announced here because OnAfterFrame announces only waves above wave_.
  Announce(1);
}

// The angle in radians from the player's forward direction, positive to the right: 0 is ahead,
// pi/2 is right, and pi or -pi is behind. Without a player, or with the striker at practically the
// same spot, it is 0.
float MatchHud::BearingTo(engine::Vec3 from) const {
  const engine::SceneObject* player = player_.Get();
  if (!player) return 0;
  const engine::Transform& t = player->transform();
  const engine::Vec3 to = from - t.position();
  const float ahead = glm::dot(to, t.forward());
  const float right = glm::dot(to, t.right());
  if (std::abs(ahead) + std::abs(right) < 1e-4f) return 0;
  return std::atan2(right, ahead);
}

void MatchHud::OnStruck(engine::Vec3 from) {
  if (audio::AudioSource* sound = StruckSound.Get()) sound->Play();
  flashLeft_ = kFlashSeconds;
  arrowLeft_ = kArrowSeconds;
  SetShown(DamageFlash, true);
  if (ui::LayoutRect* arrow = DamageArrow.Get()) {
    const float bearing = BearingTo(from);
    // Sine goes to x and cosine to y because the bearing is measured from straight up: a strike
    // from ahead puts the arrow at (0, ArrowRadius), one from the right at (ArrowRadius, 0).
    arrow->anchoredPosition = {ArrowRadius * std::sin(bearing), ArrowRadius * std::cos(bearing)};
    arrow->object().SetActive(true);
  }
}

// A felling shot shows only its own marker, for longer: the two never show together.
void MatchHud::OnEnemyShot(bool felled) {
  hitMarkerLeft_ = felled ? 0 : kHitMarkerSeconds;
  killMarkerLeft_ = felled ? kKillMarkerSeconds : 0;
  SetShown(HitMarker, !felled);
  SetShown(KillMarker, felled);
}

void MatchHud::Announce(int32_t wave) {
  // Stored even when there is no label, so OnAfterFrame does not announce the same wave again on
  // each frame.
  wave_ = wave;
  if (ui::TextLabel* label = WaveText.Get()) {
    label->text.assign("第 ");
    AppendNumber(label->text, wave);
    label->text.append(" 波");
    label->object().SetActive(true);
    announceLeft_ = kAnnounceSeconds;
  }
}

// Real time: the flash and the announcement fade on behind a pause or the loss panel.
void MatchHud::OnAfterFrame() {
  if (!gameData) return;
  const float dt = engine().time().unscaledDeltaTime;
  // In each of these lines the first test stops a finished countdown, so the element is hidden
  // once, on the frame that reaches zero.
  if (flashLeft_ > 0 && (flashLeft_ -= dt) <= 0) SetShown(DamageFlash, false);
  if (arrowLeft_ > 0 && (arrowLeft_ -= dt) <= 0 && DamageArrow)
    DamageArrow->object().SetActive(false);
  if (hitMarkerLeft_ > 0 && (hitMarkerLeft_ -= dt) <= 0) SetShown(HitMarker, false);
  if (killMarkerLeft_ > 0 && (killMarkerLeft_ -= dt) <= 0) SetShown(KillMarker, false);
  if (announceLeft_ > 0 && (announceLeft_ -= dt) <= 0 && WaveText)
    WaveText->object().SetActive(false);

  // At least 1, so the division below is never by zero. Health of 35 out of 100 fills 0.35 of the
  // bar; values outside the range show as empty or full.
  const int32_t max = std::max(gameData->HealthMax, 1);
  const int32_t health = std::clamp(gameData->Health, 0, max);
  if (ui::LayoutRect* fill = HealthFill.Get()) fill->anchorMax.x = static_cast<float>(health) / max;
  // The labels are written only when their numbers change (a new text is laid out anew).
  ui::TextLabel* healthLabel = HealthText.Get();
  // The label itself is compared too, so a replaced label gets its text even when the numbers are
  // unchanged.
  if (healthLabel && (health != shownHealth_ || gameData->HealthMax != shownHealthMax_ ||
                      healthLabel != shownHealthLabel_)) {
    shownHealth_ = health;
    shownHealthMax_ = gameData->HealthMax;
    shownHealthLabel_ = healthLabel;
    healthLabel->text.clear();
    AppendNumber(healthLabel->text, health);
    healthLabel->text.push_back('/');
    AppendNumber(healthLabel->text, gameData->HealthMax);
  }

  // 100 enemies at the start and 93 left make 7 defeats; a number left above the starting one
  // counts as 0.
  kills_ = std::max(startEnemies_ - gameData->LevelEnemyMaxNum, 0);
  ui::TextLabel* killsLabel = KillsText.Get();
  if (killsLabel && (kills_ != shownKills_ || killsLabel != shownKillsLabel_)) {
    shownKills_ = kills_;
    shownKillsLabel_ = killsLabel;
    killsLabel->text.assign("击败 ");
    AppendNumber(killsLabel->text, kills_);
  }
  // A wave is a block of defeats; the last wave ends with the win, so none is announced
  // after the last enemy.
  const int32_t wave = kills_ / kWaveSize + 1;
  // Integer division makes defeat number kWaveSize start wave 2. Only a higher wave is announced,
  // so the number never goes back.
  if (wave > wave_ && gameData->LevelEnemyMaxNum > 0) Announce(wave);
}

}  // namespace game

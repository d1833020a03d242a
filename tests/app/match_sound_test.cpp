// What a match sounds like, heard through the headless capture: the game's own sounds of a
// shot, a strike on the player, a reload and the music land in the frames where they
// happen, and a frame where nothing plays is silent.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/session.h"
#include "game/game_data.h"
#include "game/match_events.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_library.h"
#include "platform/input/input_system.h"
#include "platform/store/key_value_store.h"
#include "publisher/ui/qv_bgm_manager.h"
#include "support/shipped_options.h"
#include "support/temp_dir.h"

namespace {

using engine::Vec3;

// Root mean square of the capture between two times, in 16-bit sample units.
double Loudness(const audio::PcmData& pcm, double from, double to) {
  const auto at = [&pcm](double t) {
    const auto frame = static_cast<size_t>(std::max(0.0, t) * pcm.sampleRate);
    return std::min(frame * static_cast<size_t>(pcm.channels), pcm.samples.size());
  };
  const size_t begin = at(from), end = at(to);
  if (end <= begin) return 0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

TEST(MatchSound, ShotStrikeReloadAndMusicAreHeardWhenTheyHappenAndNothingElse) {
  testing_support::TempDir dir;
  const auto wav = dir.path() / "match.wav";
  // The boot scene: its music manager stays for the whole run.
  app::Options options = testing_support::ShippedOptions("0", dir.path() / "data");
  options.audioCapture = wav;
  app::Session session(options);
  engine::Engine& e = session.engine();
  // The music starts as stored: off, so that the level starts quiet.
  engine::KeyValueStore::Of(e)->SetInt("BGM_TYPE", 0);
  e.RunFrames(2);
  e.LoadSceneNow("Game");
  e.RunFrames(1);
  e.Find("EnemySpawner")->SetActive(false);
  input::InputSystem& in = *input::InputSystem::Of(e);
  auto* data = engine::ContentLibrary::Of(e)->GetAsset<game::FPSGameData>("FPSGameData");
  engine::SceneObject* player = e.FindWithTag("Player");
  const auto now = [&e] { return e.time().realtimeSinceStartup; };
  const auto press = [&](const char* action) {
    in.SetScriptedAction(action, input::InputValue::Button(true));
    e.RunFrames(1);
    in.SetScriptedAction(action, std::nullopt);
  };
  e.RunSeconds(1);  // the rifle is drawn
  const double quietFrom = now();
  e.RunSeconds(0.5);

  const double shotAt = now();
  press("Fire");
  e.RunSeconds(1);

  // A zombie in front of the player, which walks into it: it strikes once they touch.
  std::optional<double> struckAt;
  engine::EventHandle heard =
      game::MatchEvents::PlayerStruck.Add([&](Vec3, int32_t) { struckAt = now(); });
  const engine::Transform& body = player->transform();
  engine::SceneObject& zombie =
      e.Instantiate(*engine::ContentLibrary::Of(e)->FindTemplate("EnemyZombie"),
                    body.position() + body.forward() * 2.0f, engine::Identity());
  const auto apart = [&] {
    const Vec3 d = zombie.transform().position() - body.position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  in.SetScriptedAction("Move", input::InputValue::Vector2({0, 1}));
  for (int frame = 0; frame < 5 * 60 && !struckAt; ++frame) {
    if (apart() < 0.8f) in.SetScriptedAction("Move", std::nullopt);
    data->Health = data->HealthMax;
    e.RunFrames(1);
  }
  in.SetScriptedAction("Move", std::nullopt);
  game::MatchEvents::PlayerStruck.Remove(heard);
  ASSERT_TRUE(struckAt) << "the zombie never struck";
  zombie.SetActive(false);
  e.RunSeconds(1);

  const double reloadAt = now();
  press("Reload");  // one round short of a full magazine
  e.RunSeconds(1.5);

  const double musicAt = now();
  publisher::QV_BgmManager::BGM_ON.Raise();
  e.RunSeconds(1);
  audio::AudioSystem::Of(e)->StopCapture();

  const audio::PcmData pcm = audio::LoadWavFile(wav);
  ASSERT_NEAR(pcm.lengthSeconds(), now(), 0.1);
  constexpr double kHeard = 300, kSilent = 5;
  const struct {
    const char* what;
    double from, to;
    bool heard;
  } windows[] = {
      {"before anything", quietFrom, quietFrom + 0.4, false},
      {"the shot", shotAt, shotAt + 0.15, true},
      {"after the shot", shotAt + 0.7, shotAt + 1.0, false},
      {"the strike", *struckAt, *struckAt + 0.12, true},
      {"after the strike", *struckAt + 0.5, reloadAt, false},
      {"the reload", reloadAt, reloadAt + 0.3, true},
      {"after the reload", reloadAt + 1.2, musicAt, false},
      {"the music", musicAt + 0.1, musicAt + 1.0, true},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.what);
    const double loudness = Loudness(pcm, w.from, w.to);
    if (w.heard)
      EXPECT_GT(loudness, kHeard);
    else
      EXPECT_LT(loudness, kSilent);
  }
}

}  // namespace

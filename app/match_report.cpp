/*
 * Follows a match from its first frame in a level to its end and writes one JSON line about it.
 * BeginFrame decides from the scene whether a match exists, Start takes the opening figures, and
 * Observe compares the game record with the last frame's values to count shots. Write needs the
 * match still in place; its callers drop it afterwards. Finish covers a lost match still open when
 * the run ends.
 */
#include "app/match_report.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/options.h"
#include "game/game_data.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/physics/physics_world.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// The object or one of its parents carries the tag.
bool TaggedUp(const engine::SceneObject* o, std::string_view tag) {
  // Starts at the object itself and climbs, since a ray may strike a child while the tag sits on a
  // parent.
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    if (o->tag() == tag) return true;
  return false;
}

bool Shown(engine::Engine& e, std::string_view path) {
  const engine::SceneObject* o = e.FindByPath(path);
  return o && o->activeInHierarchy();
}

}  // namespace

struct MatchReport::Out {
  std::ofstream file;
};

struct MatchReport::Match {
  std::string level;
  engine::Scene* scene = nullptr;
  int kind = 0, difficulty = 0;
  int coinsBefore = 0, enemiesBefore = 0, roundsBefore = 0;
  int lastMagazine = 0, lastRounds = 0, lastEnemies = 0;
  long shots = 0, hits = 0;
  uint64_t startFrame = 0;
  double startTime = 0;
  bool overShown = false;
  std::vector<float> frameMs;
  Clock::time_point lastFrame;
};

MatchReport::MatchReport(engine::Engine& engine, const std::filesystem::path& file,
                         unsigned long long seed)
    : engine_(engine), seed_(seed), out_(std::make_unique<Out>()) {
  out_->file.open(file, std::ios::trunc);
  // A path that cannot be opened throws here, before a match is played.
  if (!out_->file) throw UsageError("cannot write the report file " + file.string());
}

MatchReport::~MatchReport() = default;

MatchReport& MatchReport::Install(engine::Engine& engine, const std::filesystem::path& file,
                                  unsigned long long seed) {
  return engine.AddService(std::make_unique<MatchReport>(engine, file, seed));
}

namespace {
game::FPSGameData* Record(engine::Engine& e) {
  auto* library = engine::ContentLibrary::Of(e);
  return library ? library->GetAsset<game::FPSGameData>("FPSGameData") : nullptr;
}
}  // namespace

void MatchReport::Start() {
  game::FPSGameData* record = Record(engine_);
  // Without a record match_ stays empty, so BeginFrame tries again next frame.
  if (!record) return;
  match_ = std::make_unique<Match>();
  Match& m = *match_;
  m.scene = engine_.activeScene();
  m.level = m.scene->name();
  m.kind = record->EnemyNum;
  m.difficulty = record->LevelDifficulty;
  m.coinsBefore = record->Coin;
  m.enemiesBefore = m.lastEnemies = record->LevelEnemyMaxNum;
  m.lastMagazine = record->magazineNum;
  m.roundsBefore = m.lastRounds = record->magazineNum + record->DefaultBulletTotal;
  m.startFrame = engine_.time().frameCount;
  m.startTime = engine_.time().realtimeSinceStartup;
  m.frameMs.reserve(1 << 17);  // about half an hour at 60 frames a second, reserved up front
  m.lastFrame = Clock::now();
}

void MatchReport::BeginFrame() {
  // A level is a scene with a game manager; leaving it ends its match.
  const bool inLevel = engine_.activeScene() && engine_.Find("GameManager") &&
                       engine_.FindByPath("MatchCanvas/GameWinPanel");
  // Moving straight from one level to another also ends the match, hence the scene comparison. A
  // match left before the game-over panel showed is dropped without a line.
  if (match_ && (!inLevel || engine_.activeScene() != match_->scene)) {
    if (match_->overShown) Write(false);
    match_.reset();
  }
  if (!inLevel) {
    // Out of a level the mark is cleared, so playing the same scene again is reported anew.
    finishedScene_ = nullptr;
    return;
  }
  // After a win the level can stay active behind its panel; the mark stops a second match from
  // starting there.
  if (!match_ && engine_.activeScene() != finishedScene_) Start();
  if (match_) Observe();
}

void MatchReport::Observe() {
  Match& m = *match_;
  const Clock::time_point now = Clock::now();
  // Frames past the reserved capacity are not recorded, so the vector never reallocates during a
  // match.
  if (m.frameMs.size() < m.frameMs.capacity())
    m.frameMs.push_back(std::chrono::duration<float, std::milli>(now - m.lastFrame).count());
  m.lastFrame = now;

  game::FPSGameData* record = Record(engine_);
  const int rounds = record->magazineNum + record->DefaultBulletTotal;
  // From 10 in the magazine and 30 in reserve to 8 and 30, spent is 2, the total falls by 2 and 2
  // shots count. A reload from 3 and 30 to 10 and 23 gives spent -7 and counts none.
  const int spent = m.lastMagazine - record->magazineNum;
  // Rounds that left the magazine without a reload moving reserve into it.
  if (spent > 0 && rounds < m.lastRounds) {
    const int fired = std::min(spent, m.lastRounds - rounds);
    m.shots += fired;
    // A hit as the shooter sees it: the crosshair was on an enemy.
    const std::vector<engine::Camera*> cameras = engine::Camera::AllEnabled(engine_);
    auto* physics = physics::PhysicsWorld::Of(engine_);
    if (!cameras.empty() && physics) {
      const engine::Transform& eye = cameras.front()->object().transform();
      const auto hit = physics->Raycast(eye.position(), eye.forward(), 200);
      // One ray stands for all rounds that left in this frame, so they count as hits or misses
      // together.
      if (hit && TaggedUp(hit->object.Get(), "Enemy")) m.hits += fired;
    }
  }
  m.lastMagazine = record->magazineNum;
  m.lastRounds = rounds;
  m.lastEnemies = record->LevelEnemyMaxNum;

  // Stays set once seen: if play resumes and the level is later left, the match counts as lost,
  // while a win still writes won.
  if (Shown(engine_, "MatchCanvas/GameOverPanel")) m.overShown = true;
  if (Shown(engine_, "MatchCanvas/GameWinPanel")) {
    Write(true);
    match_.reset();
    finishedScene_ = engine_.activeScene();
  }
}

void MatchReport::Finish() {
  if (match_ && match_->overShown) Write(false);
  match_.reset();
}

void MatchReport::Write(bool won) {
  Match& m = *match_;
  game::FPSGameData* record = Record(engine_);
  std::vector<float> sorted = m.frameMs;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (float f : sorted) sum += f;
  const double mean = sorted.empty() ? 0 : sum / static_cast<double>(sorted.size());
  const double p99 =
      sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  // ordered_json keeps the keys in the order written here. roundsSpent is a net change, so
  // ammunition gained during the match lowers it.
  nlohmann::ordered_json line = {
      {"level", m.level},
      {"kind", m.kind},
      {"difficulty", m.difficulty},
      {"seed", seed_},
      {"result", won ? "won" : "lost"},
      {"matchSeconds", engine_.time().realtimeSinceStartup - m.startTime},
      {"enemiesFelled", std::max(0, m.enemiesBefore - std::max(0, record->LevelEnemyMaxNum))},
      {"shots", m.shots},
      {"hits", m.hits},
      {"roundsSpent", m.roundsBefore - (record->magazineNum + record->DefaultBulletTotal)},
      {"coinsBefore", m.coinsBefore},
      {"coinsAfter", record->Coin},
      {"frames", engine_.time().frameCount - m.startFrame},
      {"wallFrameMsMean", mean},
      {"wallFrameMsP99", p99},
  };
  // Flushed after each line, so earlier matches are already handed to the system if the run stops
  // abruptly.
  out_->file << line.dump() << '\n' << std::flush;
  engine_.log().Write("match report " + line.dump());
  ++written_;
}

}  // namespace app

/*
 * Implements the saturating sum behind the coin and reserve-round totals, the record's field
 * table, and the level-info lookup, which goes through the current engine and so keeps one query
 * countdown per engine.
 */
#include "game/game_data.h"

#include <algorithm>
#include <limits>

#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace game {

// Adding 100 to 2147483600 gives 2147483647. The first clamp allows the full distance between the
// two 32-bit ends, so it never changes the final result.
int32_t FPSGameData::SaturatingAdd(int32_t total, int64_t amount) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // Clamp the amount first, so the sum itself cannot overflow 64 bits.
  const int64_t sum = static_cast<int64_t>(total) + std::clamp(amount, kMin - kMax, kMax - kMin);
  return static_cast<int32_t>(std::clamp(sum, kMin, kMax));
}

void FPSGameData::Register(engine::TypeRegistry& registry) {
  registry.Asset<FPSGameData>("FPSGameData")
      .Field("Coin", &FPSGameData::Coin)
      .Field("HealthMax", &FPSGameData::HealthMax)
      .Field("Health", &FPSGameData::Health)
      .Field("DefaultBulletTotal", &FPSGameData::DefaultBulletTotal)
      .Field("magazineNum", &FPSGameData::magazineNum)
      .Field("levelName", &FPSGameData::levelName)
      .Field("LevelDifficulty", &FPSGameData::LevelDifficulty)
      .Field("EnemyNum", &FPSGameData::EnemyNum)
      .Field("LevelEnemyMaxNum", &FPSGameData::LevelEnemyMaxNum);
}

}  // namespace game

namespace LevelInfo {

GameInfo& GameInfo::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw engine::ProgrammingError("LevelInfo::GameInfo lives in an engine; none is running");
  return e->Local<GameInfo>();
}

std::string GameInfo::LevelName() {
  GameInfo& info = Instance();
  // The 25th query takes the countdown to 0; from then on it stays there.
  if (info._LevelNameNum <= 0) return "墨鲸工坊出品";
  --info._LevelNameNum;
  return "选择难度";
}

}  // namespace LevelInfo

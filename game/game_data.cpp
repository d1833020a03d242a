#include "game/game_data.h"

#include "platform/core/codec.h"

namespace game {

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
  if (!instance) instance = std::make_unique<GameInfo>();
  return *instance;
}

std::string GameInfo::LevelName() {
  if (_LevelNameNum <= 0) return "墨鲸工坊出品";
  --_LevelNameNum;
  return "选择难度";
}

}  // namespace LevelInfo

#pragma once
// The one shared game-state record with its rules, and the level-info holder. They
// form the small target game_record (engine core only), so that everything reading or
// changing the record (the start menu, the match, enemies, the character, the weapons)
// links it without the menu's ad framework, host bridge and store.

#include <cstdint>
#include <string>

#include "platform/core/asset.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Coins, health, ammunition, the start menu's choices and the enemies left to defeat.
// A data asset: every component that needs it refers to the same instance, so what the
// start menu writes is what the match reads. Nothing saves it; a run starts again from
// the values shipped with the content.
class FPSGameData final : public engine::Asset {
 public:
  int32_t Coin = 1000;
  int32_t HealthMax = 100;
  int32_t Health = 100;
  int32_t DefaultBulletTotal = 30;  // reserve rounds outside the loaded magazine
  int32_t magazineNum = 0;          // rounds in the loaded magazine, as the firearm reports
  std::string levelName;
  int32_t LevelDifficulty = 0;
  int32_t EnemyNum = 0;  // index of the chosen enemy kind in the spawner's templates
  int32_t LevelEnemyMaxNum = 100;

  // Totals that add up over a long run (purchases, rewards, payouts, bonuses, returned
  // magazines) saturate: a total that would pass the 32-bit range stays at its end
  // instead of wrapping round to a negative count. Every change of coins or reserve
  // rounds by an amount goes through these.
  void AddCoins(int64_t amount) { Coin = SaturatingAdd(Coin, amount); }
  void AddBullets(int64_t amount) {
    DefaultBulletTotal = SaturatingAdd(DefaultBulletTotal, amount);
  }
  static int32_t SaturatingAdd(int32_t total, int64_t amount);

  static void Register(engine::TypeRegistry& registry);
};

}  // namespace game

namespace LevelInfo {

// Level-info holder, one per engine (the running engine's, made on first use). Only the
// level-name query has a caller: it feeds the start menu's title label.
class GameInfo {
 public:
  // The running engine's holder; throws engine::ProgrammingError without an engine.
  static GameInfo& Instance();

  // The level-name query: "选择难度" for the first 25 queries of the run, then the credit
  // text "墨鲸工坊出品" for every later one.
  static std::string LevelName();
  static void SetLevelName(std::string name) { Instance()._LevelName = std::move(name); }

  int32_t LevelDifficulty() const { return _LevelDifficulty; }
  void SetLevelDifficulty(int32_t v) { _LevelDifficulty = v; }
  int32_t EnemyNum() const { return _EnemyNum; }
  void SetEnemyNum(int32_t v) { _EnemyNum = v; }

  std::string _LevelName;
  // Countdown of level-name queries; it lasts the engine's run (re-entering the menu
  // does not restart it).
  int32_t _LevelNameNum = 25;

 private:
  int32_t _LevelDifficulty = 0;
  int32_t _EnemyNum = 0;
};

}  // namespace LevelInfo

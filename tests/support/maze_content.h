#pragma once
// A copy of the shipped content whose game record is what the start menu leaves after the
// free ammunition, the maze, the runners and the easiest difficulty: the starting point of
// the tests that play "MiGong" through the command line.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_fpsgame.h"

namespace testing_support {

inline std::filesystem::path MazeContent(const TempDir& dir, const std::filesystem::path& source) {
  const auto content = dir.path() / "content";
  std::filesystem::copy(source, content, std::filesystem::copy_options::recursive);
  nlohmann::json record = nlohmann::json::parse(ReadFile(content / "assets/FPSGameData.json"));
  record.update({{"levelName", "MiGong"},
                 {"LevelEnemyMaxNum", 1},
                 {"EnemyNum", 1},
                 {"LevelDifficulty", 1},
                 {"DefaultBulletTotal", 1090}});
  std::ofstream(content / "assets/FPSGameData.json") << record.dump();
  return content;
}

}  // namespace testing_support

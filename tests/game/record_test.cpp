// The shared record's rules, on the record's own target: coins and reserve rounds add
// with saturation at both ends of the 32-bit range.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/game_data.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();

TEST(FPSGameDataRules, CoinsAndRoundsSaturateInsteadOfWrapping) {
  struct Case {
    int32_t total;
    int64_t amount;
    int32_t want;
  } cases[] = {
      {1000, 149, 1149},     {1000, -1000, 0},  {100, -150, -50},  // a debt is a plain sum
      {kMax - 10, 50, kMax}, {kMax, 1, kMax},   {kMin + 5, -6, kMin}, {kMax, kMin, -1},
      {0, kHuge, kMax},      {0, -kHuge, kMin}, {kMax, kHuge, kMax},  {kMin, -kHuge, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " + " + std::to_string(c.amount));
    game::FPSGameData record;
    record.Coin = c.total;
    record.DefaultBulletTotal = c.total;
    record.AddCoins(c.amount);
    record.AddBullets(c.amount);
    EXPECT_EQ(record.Coin, c.want);
    EXPECT_EQ(record.DefaultBulletTotal, c.want);
  }
}

}  // namespace

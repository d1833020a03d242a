#pragma once
// The bot of --autoplay: plays as a person would, only through the player's input
// actions and pointer clicks. Each frame it runs automation lines ("action", "click")
// exactly as a script would, so the input recording of the run (--record) replays it. It
// sees what a player sees: the panels and buttons on screen, the scene's geometry and
// navmesh, enemies it has a line of sight to, its own view and the heads-up numbers.
//
// From the boot screen it clicks "开始游戏" and closes the greeting; in the start menu it
// takes the free ammunition when the reserve runs low, then picks the level, the enemy
// kind and the difficulty (as asked, or drawn from its seed). In a level it wanders the
// navmesh, backs away from enemies that close in, turns with look deltas to the nearest
// visible enemy, fires in bursts, reloads when the magazine runs low, takes the revive
// offer once, and after a win or a loss goes back to the menu. When it has played its
// matches it ends the run.

#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace app {

class AutoplayBot final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Autoplay; }
  std::vector<engine::SystemOrder> dependencies() const override {
    return {engine::SystemOrder::Automation, engine::SystemOrder::Physics,
            engine::SystemOrder::Navigation};
  }

  struct Plan {
    unsigned long long seed = 1;
    // The start menu's choices by button name ("MiGong", "Runner", "Easy"); empty: drawn
    // from the seed for each match.
    std::string level, enemyKind, difficulty;
    int matches = 1;  // played before the run ends
  };

  AutoplayBot(engine::Engine& engine, Plan plan);
  ~AutoplayBot() override;
  static AutoplayBot& Install(engine::Engine& engine, Plan plan);

  void BeginFrame() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace app

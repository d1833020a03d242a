#pragma once
// The bot of --autoplay: plays a level as a person would, only through the player's
// input actions. Each frame it runs automation lines ("action", "click", "quit") exactly
// as a script would, so a recording of those lines (--record) replays the run. It sees
// what a player sees: the scene's geometry and navmesh, enemies it has a line of sight
// to, its own view, the heads-up numbers and the panels on screen.
//
// In a level it wanders the navmesh, backs away from enemies that close in, turns with
// look deltas to the nearest visible enemy, fires in bursts, reloads when the magazine
// runs low, takes the revive offer once, and after a win or a loss goes back to the menu
// and ends the run.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/engine.h"

namespace app {

class AutoplayBot final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Autoplay; }
  std::vector<engine::SystemOrder> dependencies() const override {
    return {engine::SystemOrder::Automation, engine::SystemOrder::Physics,
            engine::SystemOrder::Navigation};
  }

  // `record`: every line the bot runs is written there with its time, as a script.
  AutoplayBot(engine::Engine& engine, unsigned long long seed,
              const std::optional<std::filesystem::path>& record);
  ~AutoplayBot() override;
  static AutoplayBot& Install(engine::Engine& engine, unsigned long long seed,
                              const std::optional<std::filesystem::path>& record);

  void BeginFrame() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace app

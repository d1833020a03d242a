#pragma once
// The engine's clocks. In headless mode every clock, real time included, advances by the
// fixed step of each frame, so runs are repeatable.

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float deltaTime = 0;              // scaled frame time (the fixed step inside physics steps)
  float unscaledDeltaTime = 0;      // frame time, capped at kMaximumDeltaTime
  float timeScale = 1;              // global time scale, 0 stops scaled time
  double time = 0;                  // scaled seconds since start-up
  double unscaledTime = 0;          // unscaled (capped) seconds since start-up
  double realtimeSinceStartup = 0;  // real seconds since start-up, never capped or scaled
  double timeSinceLevelLoad = 0;    // scaled seconds since the active scene was activated
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine

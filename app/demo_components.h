#pragma once
// Small components of the engine demo scene (content/scenes/Demo.json): they show the
// lifecycle, scheduled calls, sequences, messages and templates at work in the log.

#include "platform/core/engine.h"

namespace app {

// Turns its object about its own up axis.
class DemoSpinner final : public engine::Component {
 public:
  float degreesPerSecond = 90;
  static void Register(engine::TypeRegistry& r);

 protected:
  void OnEveryFrame() override;
};

// Greets, ticks on a schedule, runs a sequence and spawns a template now and then.
class DemoGreeter final : public engine::Component {
 public:
  std::string greeting = "hello";
  float tickInterval = 0.5f;
  const engine::Template* spawn = nullptr;
  int ticks = 0;

  void Tick();
  void Ping(const std::string& text);
  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  engine::Sequence Countdown();
};

void RegisterDemoTypes(engine::TypeRegistry& registry);

}  // namespace app

#pragma once
// Ends a short-lived effect 0.55 s of scaled time after each activation: deactivates it
// (handing a pooled effect back to its pool) or destroys it.

#include "platform/core/engine.h"

namespace enemies {

class AutoDestructSource final : public engine::Component {
 public:
  bool OnlyDeactivate = false;
  static constexpr float kLifetime = 0.55f;

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnEnabled() override;

 private:
  engine::Sequence EndAfterLifetime();
};

}  // namespace enemies

#include "enemies/auto_destruct_source.h"

#include "platform/core/codec.h"

namespace enemies {

void AutoDestructSource::Register(engine::TypeRegistry& registry) {
  registry.Component<AutoDestructSource>("AutoDestructSource")
      .Field("OnlyDeactivate", &AutoDestructSource::OnlyDeactivate);
}

// The wait belongs to this activation: hiding the object earlier ends it (the engine
// stops an object's sequences when it is hidden), and the next activation starts anew.
void AutoDestructSource::OnEnabled() {
  StartSequence(EndAfterLifetime());
}

engine::Sequence AutoDestructSource::EndAfterLifetime() {
  co_await engine::Seconds(kLifetime);
  if (OnlyDeactivate)
    object().SetActive(false);
  else
    object().Destroy();
}

}  // namespace enemies

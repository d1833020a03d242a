#pragma once
// The engine's host service: the one bridge of the run, reached by the framework's static
// operations through Host::Of(*Engine::Current()). It gives the bridge a frame tick for
// simulated answers and logs why a call failed; callers still log their own line.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/host_bridge.h"

namespace engine {

class Host final : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Host; }
  Host(Engine& engine, std::unique_ptr<HostBridge> bridge);

  static Host* Of(Engine& engine) { return engine.Service<Host>(); }
  static Host& Install(Engine& engine, std::unique_ptr<HostBridge> bridge);
  // Answers queued for the engine's next frame, from any thread.
  static HostAnswerSink PostTo(Engine& engine);

  // Never throws: a bridge's exception becomes a failure.
  HostCallResult Call(std::string_view method, const std::vector<std::string>& args = {});
  HostBridge& bridge() { return *bridge_; }

  void BeginFrame() override;

 private:
  Engine& engine_;
  std::unique_ptr<HostBridge> bridge_;
};

// The automation command {"host": {"object": NAME, "method": M, "value": V}}: a message
// queued exactly as the host sends one, delivered at the start of the next frame.
void AddHostCommand(Engine& engine);

}  // namespace engine

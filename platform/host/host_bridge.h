#pragma once
// The bridge to the activity that hosts the game (on a phone, the Android activity): call
// one of its methods by name with 0 to 3 string arguments, fire-and-forget. The host
// answers later, from any thread, with named messages (object, method, value) that the
// engine delivers on its main thread at the start of the next frame.
//
// Implementations: JniHost (jni_host.h), DesktopHost (desktop_host.h), the no-host bridge
// below, and HostCallLog (host_call_log.h), which wraps any of them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

// Whether a host call could be made. Callers log their own line on failure; `reason`
// says why, for diagnostics.
struct HostCallResult {
  bool ok = true;
  std::string reason;

  static HostCallResult Done() { return {}; }
  static HostCallResult Failed(std::string why) { return {false, std::move(why)}; }
};

// Where a host's answers go. Must be safe to call from any thread (Engine::PostMessage is).
using HostAnswerSink = std::function<void(Message)>;

class HostBridge {
 public:
  static constexpr size_t kMaxArguments = 3;

  virtual ~HostBridge() = default;
  // Calls the host method `method` with `args` (at most kMaxArguments) and returns at once.
  virtual HostCallResult Call(std::string_view method, const std::vector<std::string>& args) = 0;
  // Once a frame, on the main thread, with the engine's real time since start-up: bridges
  // that simulate the host's answers send the ones that are due.
  virtual void Update(double realtimeSinceStartup) { (void)realtimeSinceStartup; }
};

// No host activity at all: every call fails.
std::unique_ptr<HostBridge> MakeNoHost();

// "ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")", for log lines.
std::string DescribeHostCall(std::string_view method, const std::vector<std::string>& args);

}  // namespace engine

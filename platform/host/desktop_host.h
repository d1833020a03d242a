#pragma once
// The host on desktop without a JVM: logs every call and answers as a phone host would,
// so that every feature can be used at the desk. A rewarded video ("ShowVideo" with
// object, method and value) completes after a configured number of seconds of the
// engine's real time (simulated in headless runs, hence repeatable); the setting
// requests and the placements get no answer.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/host_bridge.h"

namespace engine {

class DesktopHost final : public HostBridge {
 public:
  // `rewardAfterSeconds`: how long a rewarded video "plays"; none: it never completes (an
  // answer can still be sent by hand, e.g. with the automation command "host").
  DesktopHost(Log& log, HostAnswerSink sink, std::optional<double> rewardAfterSeconds);

  HostCallResult Call(std::string_view method, const std::vector<std::string>& args) override;
  void Update(double realtimeSinceStartup) override;

  size_t pendingAnswers() const { return pending_.size(); }

 private:
  struct Pending {
    double due;
    Message answer;
  };
  Log& log_;
  HostAnswerSink sink_;
  std::optional<double> rewardAfter_;
  double now_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace engine

#include "platform/host/desktop_host.h"

#include <algorithm>

namespace engine {

DesktopHost::DesktopHost(Log& log, HostAnswerSink sink, std::optional<double> rewardAfterSeconds)
    : log_(log), sink_(std::move(sink)), rewardAfter_(rewardAfterSeconds) {}

HostCallResult DesktopHost::Call(std::string_view method, const std::vector<std::string>& args) {
  log_.Write("host: " + DescribeHostCall(method, args));
  if (method == "ShowVideo" && args.size() == 3 && rewardAfter_) {
    pending_.push_back({now_ + *rewardAfter_, Message{args[0], args[1], args[2]}});
  }
  return HostCallResult::Done();
}

void DesktopHost::Update(double realtimeSinceStartup) {
  now_ = realtimeSinceStartup;
  // Answers go out in the order their videos were requested.
  auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                   [this](const Pending& p) { return p.due <= now_ + 1e-9; });
  std::vector<Pending> ready(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(due));
  pending_.erase(pending_.begin(), due);
  for (Pending& p : ready) {
    log_.Write("host: rewarded video watched to the end -> " + p.answer.object + "." +
               p.answer.method);
    sink_(std::move(p.answer));
  }
}

}  // namespace engine

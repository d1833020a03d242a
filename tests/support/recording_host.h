#pragma once
// The host stand-in every test shares: it answers every call as done and records it, so
// a test can compare the calls a run made (as records, or as "Method(arg, arg)" text).

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_bridge.h"

namespace testing_support {

struct HostCall {
  std::string method;
  std::vector<std::string> args;
  bool operator==(const HostCall&) const = default;

  // "Method(arg, arg)"
  std::string Text() const {
    std::string line = method + "(";
    for (size_t i = 0; i < args.size(); ++i) line.append(i ? ", " : "").append(args[i]);
    return line + ")";
  }
};

inline void PrintTo(const HostCall& c, std::ostream* os) {
  *os << c.method << "(";
  for (size_t i = 0; i < c.args.size(); ++i) *os << (i ? ", " : "") << '"' << c.args[i] << '"';
  *os << ")";
}

class RecordingHost final : public engine::HostBridge {
 public:
  // `fail`, when given: while it is true every call is recorded and then reported failed,
  // as with no host activity.
  explicit RecordingHost(std::vector<HostCall>& calls, const bool* fail = nullptr)
      : calls_(calls), fail_(fail) {}
  engine::HostCallResult Call(std::string_view method,
                              const std::vector<std::string>& args) override {
    calls_.push_back({std::string(method), args});
    return fail_ && *fail_ ? engine::HostCallResult::Failed("no host activity")
                           : engine::HostCallResult::Done();
  }

 private:
  std::vector<HostCall>& calls_;
  const bool* fail_;
};

}  // namespace testing_support

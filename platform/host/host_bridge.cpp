/*
 * Provides the fallback bridge, whose calls all fail with one fixed reason, and the text form of a
 * call for logs.
 */
#include "platform/host/host_bridge.h"

namespace engine {

namespace {
class NoHost final : public HostBridge {
 public:
  HostCallResult Call(std::string_view, const std::vector<std::string>&) override {
    return HostCallResult::Failed("no host activity");
  }
};
}  // namespace

std::unique_ptr<HostBridge> MakeNoHost() {
  return std::make_unique<NoHost>();
}

std::string DescribeHostCall(std::string_view method, const std::vector<std::string>& args) {
  std::string text(method);
  text += '(';
  for (size_t i = 0; i < args.size(); ++i) {
    // No separator before the first argument; an empty list gives "ShowVideo()".
    if (i) text += ", ";
    text += '"';
    text += args[i];
    text += '"';
  }
  text += ')';
  return text;
}

}  // namespace engine

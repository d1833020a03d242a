#include "platform/host/host_call_log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

HostCallLog::HostCallLog(std::unique_ptr<HostBridge> inner, const std::filesystem::path& file,
                         std::function<double()> clock)
    : inner_(std::move(inner)), file_(file), out_(file, std::ios::trunc), clock_(std::move(clock)) {
  if (!inner_) inner_ = MakeNoHost();
  if (!out_) throw std::runtime_error("cannot write the host log " + file.string());
}

HostCallResult HostCallLog::Call(std::string_view method, const std::vector<std::string>& args) {
  // Milliseconds are plenty, and keep the simulated clock's sums readable (1.0,
  // not 1.0000000000000007).
  const double t = std::round(clock_() * 1000.0) / 1000.0;
  nlohmann::ordered_json line = {{"t", t}, {"method", std::string(method)}, {"args", args}};
  // Text that is not valid UTF-8 is logged with replacement characters rather than lost.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
       << std::flush;
  if (!out_ && writeError_.empty())
    writeError_ = "cannot write the host log " + file_.string() + ": " + std::strerror(errno);
  return inner_->Call(method, args);
}

}  // namespace engine

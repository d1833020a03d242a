#pragma once
// --host-log: one JSON line per host call, {"t":SECONDS,"method":NAME,"args":[...]},
// written before the call is passed on, whatever bridge is underneath and whether or not
// the call then succeeds.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/host_bridge.h"

namespace engine {

class HostCallLog final : public HostBridge {
 public:
  // `clock` gives the t of each line (the engine's real time since start-up). Throws
  // std::runtime_error when the file cannot be written.
  HostCallLog(std::unique_ptr<HostBridge> inner, const std::filesystem::path& file,
              std::function<double()> clock);

  HostCallResult Call(std::string_view method, const std::vector<std::string>& args) override;
  void Update(double realtimeSinceStartup) override { inner_->Update(realtimeSinceStartup); }

  HostBridge& inner() { return *inner_; }
  // Empty while every line reached the file; else why the last one did not (a full disk).
  const std::string& writeError() const { return writeError_; }

 private:
  std::unique_ptr<HostBridge> inner_;
  std::filesystem::path file_;
  std::ofstream out_;
  std::string writeError_;
  std::function<double()> clock_;
};

}  // namespace engine

#pragma once
// The host on desktop without a JVM: logs every call and answers as a phone host would,
// so that every feature can be used at the desk. A rewarded video ("ShowVideo" with
// object, method and value) completes after a configured number of seconds of the
// engine's real time (simulated in headless runs, hence repeatable); a setting request
// ("SetZhuxiao", "SetEmail", "SetMoreGame", "SetPolicy") is answered at once with the
// value its answers file gives for it ("-1" hides the element, a mailbox for mail),
// and not at all when the file gives none; the placements get no answer.

#include <filesystem>
#include <map>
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

  // The answers file of the shipped content, relative to the content folder.
  static constexpr const char* kAnswersFile = "host/desktop_answers.json";

  // Setting request (host method) -> the value the host answers with.
  using SettingAnswers = std::map<std::string, std::string, std::less<>>;
  void SetSettingAnswers(SettingAnswers answers) { settingAnswers_ = std::move(answers); }
  // Reads a JSON object of host method names and string values, such as
  // {"SetZhuxiao": "-1", "SetEmail": "kefu"}; no file gives no answers. Throws
  // std::runtime_error naming the file and the reason for a malformed file, a value
  // that is not a string or a method that is not a setting request.
  static SettingAnswers LoadSettingAnswers(const std::filesystem::path& file);

  HostCallResult Call(std::string_view method, const std::vector<std::string>& args) override;
  void Update(double realtimeSinceStartup) override;

  size_t pendingAnswers() const { return pending_.size(); }

 private:
  struct Pending {
    double due;
    Message answer;
    bool video;  // a rewarded video, else a setting request
  };
  Log& log_;
  HostAnswerSink sink_;
  std::optional<double> rewardAfter_;
  double now_ = 0;
  std::vector<Pending> pending_;
  SettingAnswers settingAnswers_;
};

}  // namespace engine

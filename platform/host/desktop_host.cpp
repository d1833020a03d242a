/*
 * Simulates a phone host: Call logs the request and may queue an answer with a due time, and
 * Update later hands the due answers to the sink. Both use now_, the time of the last Update, so a
 * delay counts from the last tick rather than from the moment of the call. Nothing here is locked,
 * so Call and Update belong on the same thread.
 */
#include "platform/host/desktop_host.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

DesktopHost::DesktopHost(Log& log, HostAnswerSink sink, std::optional<double> rewardAfterSeconds)
    : log_(log), sink_(std::move(sink)), rewardAfter_(rewardAfterSeconds) {}

HostCallResult DesktopHost::Call(std::string_view method, const std::vector<std::string>& args) {
  log_.Write("host: " + DescribeHostCall(method, args));
  if (method == "ShowVideo" && args.size() == 3 && rewardAfter_) {
    // With a reward delay of 5 and a last tick at 12.0, the answer falls due at 17.0.
    pending_.push_back({now_ + *rewardAfter_, Message{args[0], args[1], args[2]}, true});
  }
  if (args.size() == 3) {
    // Due at now_, so the answer leaves in the next Update and not from inside Call.
    if (auto answer = settingAnswers_.find(method); answer != settingAnswers_.end())
      pending_.push_back({now_, Message{args[0], args[1], answer->second}, false});
  }
  return HostCallResult::Done();
}

DesktopHost::SettingAnswers DesktopHost::LoadSettingAnswers(const std::filesystem::path& file) {
  SettingAnswers answers;
  std::ifstream in(file);
  if (!in) return answers;
  const std::string where = "host answers " + file.string() + ": ";
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(where + e.what());
  }
  // A valid JSON array would otherwise be walked with its indices as method names.
  if (!json.is_object())
    throw std::runtime_error(where + "expected an object of method names and values");
  static constexpr std::string_view kSettingRequests[] = {"SetZhuxiao", "SetEmail", "SetMoreGame",
                                                          "SetPolicy"};
  for (const auto& [method, value] : json.items()) {
    if (std::find(std::begin(kSettingRequests), std::end(kSettingRequests), method) ==
        std::end(kSettingRequests))
      throw std::runtime_error(where + "\"" + method + "\" is not a setting request");
    if (!value.is_string())
      throw std::runtime_error(where + "the answer to \"" + method + "\" must be a string");
    answers[method] = value.get<std::string>();
  }
  return answers;
}

void DesktopHost::Update(double realtimeSinceStartup) {
  // The tolerance below absorbs rounding in summed frame times: 16.9999999999 still reaches a due
  // time of 17.0.
  now_ = realtimeSinceStartup;
  // Answers go out in the order they were asked for.
  auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                   [this](const Pending& p) { return p.due <= now_ + 1e-9; });
  // Due answers leave pending_ before the sink runs; a sink that led back into Call would
  // otherwise grow the vector under the loop.
  std::vector<Pending> ready(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(due));
  pending_.erase(pending_.begin(), due);
  for (Pending& p : ready) {
    if (p.video)
      log_.Write("host: rewarded video watched to the end -> " + p.answer.object + "." +
                 p.answer.method);
    else
      log_.Write("host: answers " + p.answer.object + "." + p.answer.method + "(\"" +
                 p.answer.value + "\")");
    sink_(std::move(p.answer));
  }
}

}  // namespace engine

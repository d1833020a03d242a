/*
 * Puts one bridge behind an engine service: calls go down through Host::Call, which turns bridge
 * errors into logged failures, and BeginFrame gives the bridge its tick. Answers take a separate
 * path, from the sink made by PostTo into the engine's message queue.
 */
#include "platform/host/host.h"

#include "platform/core/script_commands.h"

namespace engine {

Host::Host(Engine& engine, std::unique_ptr<HostBridge> bridge)
    : engine_(engine), bridge_(std::move(bridge)) {
  // Keeps bridge_ non-null, so Call and BeginFrame need no check.
  if (!bridge_) bridge_ = MakeNoHost();
}

Host& Host::Install(Engine& engine, std::unique_ptr<HostBridge> bridge) {
  return engine.AddService(std::make_unique<Host>(engine, std::move(bridge)));
}

// The sink holds the engine by reference, so the engine must outlive any bridge that uses it.
HostAnswerSink Host::PostTo(Engine& engine) {
  return [&engine](Message message) { engine.PostMessage(std::move(message)); };
}

HostCallResult Host::Call(std::string_view method, const std::vector<std::string>& args) {
  HostCallResult result;
  // Checked here because a bridge need not check it: DesktopHost accepts any count.
  if (args.size() > HostBridge::kMaxArguments) {
    result = HostCallResult::Failed("a host method takes at most 3 arguments");
  } else {
    try {
      result = bridge_->Call(method, args);
    } catch (const std::exception& e) {
      result = HostCallResult::Failed(e.what());
    }
  }
  if (!result.ok)
    engine_.log().Write("host: " + DescribeHostCall(method, args) + " failed: " + result.reason);
  return result;
}

void Host::BeginFrame() {
  bridge_->Update(engine_.time().realtimeSinceStartup);
}

void AddHostCommand(Engine& engine) {
  ScriptCommands::Of(engine).Add("host", [&engine](const Json& v) {
    auto text = [&v](const char* key, bool required) -> std::string {
      if (!v.is_object() || !v.contains(key)) {
        if (required) throw ScriptError(std::string("\"host\" needs \"") + key + "\"");
        return "";
      }
      if (!v.at(key).is_string())
        throw ScriptError(std::string("\"host\": \"") + key + "\" must be a string");
      return v.at(key).get<std::string>();
    };
    // Fields are read in order, and a missing or non-string one throws before anything is queued;
    // a missing "value" becomes "".
    Message m{text("object", true), text("method", true), text("value", false)};
    engine.PostMessage(std::move(m));
  });
}

}  // namespace engine

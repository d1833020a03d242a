/*
 * Turns engine hooks into log lines through Note, so that tests can check their order by reading
 * the captured log. Register must run on an engine's types before Ping or Echo can be called by
 * name. The two optional callbacks run after their hook's own line, so whatever they log follows
 * it.
 */
#pragma once
// A component that writes every hook it receives to the engine log as "<name>.<hook>".

#include "platform/core/engine.h"

namespace testing_support {

class Recorder : public engine::Component {
 public:
  std::function<void(Recorder&)> onEveryFrame;  // optional extra work in the hook
  std::function<void(Recorder&)> onFirstFrame;
  int pings = 0;

  void Ping() {
    ++pings;
    Note("Ping");
  }
  void Echo(const std::string& v) { Note("Echo(" + v + ")"); }

  static void Register(engine::TypeRegistry& r) {
    // Makes a repeated call on the same registry harmless.
    if (r.Find<Recorder>()) return;
    r.Component<Recorder>("Recorder")
        .Method("Ping", &Recorder::Ping)
        .Method("Echo", &Recorder::Echo);
  }

  void Note(const std::string& hook) { LogLine(object().name() + "." + hook); }

 protected:
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnFirstFrame() override {
    Note("first");
    // Calling an empty std::function throws, hence the test first.
    if (onFirstFrame) onFirstFrame(*this);
  }
  void OnEveryFrame() override {
    Note("every");
    if (onEveryFrame) onEveryFrame(*this);
  }
  void OnAfterFrame() override { Note("after"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
};

}  // namespace testing_support

#pragma once
// The engine log: plain lines, kept in order. Sinks see every line (the console, a
// --log file, a test capturing what the game said).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;
  struct SinkId {
    int value = 0;
  };

  void Write(std::string_view line);
  SinkId AddSink(Sink sink);
  void RemoveSink(SinkId id);

  // Every line since the last ClearCaptured(), for tests and the automation dump.
  const std::vector<std::string>& captured() const { return captured_; }
  void SetCapture(bool on) { capture_ = on; }
  void ClearCaptured() { captured_.clear(); }
  bool Contains(std::string_view fragment) const;
  int CountContaining(std::string_view fragment) const;

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  std::vector<std::string> captured_;
  bool capture_ = true;
  int nextId_ = 1;
};

}  // namespace engine

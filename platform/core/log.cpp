/*
 * Passes each line to the capture buffer first, then to the sinks in the order they were added,
 * and answers searches from that buffer alone.
 */
#include "platform/core/log.h"

#include <algorithm>

namespace engine {

void Log::Write(std::string_view line) {
  if (capture_) captured_.emplace_back(line);
  for (const Entry& e : sinks_) e.sink(line);
}

Log::SinkId Log::AddSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return {nextId_++};
}

void Log::RemoveSink(SinkId id) {
  std::erase_if(sinks_, [&](const Entry& e) { return e.id == id.value; });
}

bool Log::Contains(std::string_view fragment) const {
  return CountContaining(fragment) > 0;
}

int Log::CountContaining(std::string_view fragment) const {
  // Counts lines, not occurrences: a line holding the fragment twice adds one.
  return static_cast<int>(
      std::count_if(captured_.begin(), captured_.end(),
                    [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

}  // namespace engine

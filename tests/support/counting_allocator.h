#pragma once
// A process-wide count of heap allocations, for tests and benchmarks that check that a
// steady frame allocates nothing. Linking the implementation replaces the global
// operator new of the program; the count is cheap (one relaxed atomic add).

#include <cstdint>

namespace fps_test {

// Allocations made through operator new (any form) since the program started.
uint64_t AllocationCount();

// Writes a stack trace to stderr for each of the next `count` allocations: where a frame
// that should allocate nothing still does.
void TraceNextAllocations(int count);

// Counts the allocations made while it is alive.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  uint64_t count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace fps_test

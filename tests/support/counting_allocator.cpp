/*
 * Replaces the program's global operator new and delete so that heap use can be counted and
 * traced. The new forms here funnel into one helper, which counts the request, prints a stack
 * trace while a trace budget remains, and then takes memory from malloc or aligned_alloc. The
 * delete forms hand it back to free. The counter and the budget are atomics shared by all threads.
 */
#include "support/counting_allocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<int> tracesLeft{0};
thread_local bool tracing = false;  // backtrace() itself may allocate

void Trace() {
  if (tracing || tracesLeft.load(std::memory_order_relaxed) <= 0) return;
  tracing = true;
  // Two threads can both pass the check above with 1 left: fetch_sub gives one the old value 1,
  // which traces, and the other 0, which does not. The budget then rests at -1, still read as off.
  if (tracesLeft.fetch_sub(1) > 0) {
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kRule[] = "---- allocation\n";
    [[maybe_unused]] ssize_t w = write(2, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames, n, 2);
  }
  tracing = false;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  // malloc(0) may return null, which would look like exhausted memory below.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else {
    // Rounds up to a multiple of the alignment for aligned_alloc: size 100 at alignment 64 becomes
    // 128.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    p = std::aligned_alloc(alignment, rounded);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace fps_test {
uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}
void TraceNextAllocations(int count) {
  // Replaces any unused budget instead of adding to it.
  tracesLeft.store(count);
}
}  // namespace fps_test

void* operator new(std::size_t size) {
  return Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
  return Allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving this noexcept function would terminate the program, so failure becomes
  // null.
  try {
    return Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  // free takes memory from aligned_alloc as well as malloc, so the alignment is not needed.
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

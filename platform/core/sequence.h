#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once up to
// its first wait; the engine resumes it when the wait is over:
//
//   Sequence Fade() {
//     co_await Seconds(0.55f);       // scaled time
//     co_await RealSeconds(1);       // real time, runs while the time scale is 0
//     co_await NextFrame();
//     co_await EndOfFrame();         // after rendering, before destruction
//     co_await Until([&] { return op->isDone(); });
//   }
//
// Deactivating the owner's scene object, destroying the component, or StopAllSequences()
// destroys the coroutine frame: code after the pending wait never runs.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct SequenceWait {
  enum class Kind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };
  Kind kind = Kind::None;
  double seconds = 0;            // relative, when the wait begins
  double due = 0;                // absolute, set by the engine when it suspends
  unsigned long long frame = 0;  // frame in which the wait began
  std::function<bool()> condition;
  bool armed = false;  // due and frame have been filled in by the engine
};

struct NextFrame {};
struct EndOfFrame {};
// Constructors of their own, so that Seconds(x) reads the same on compilers without
// parenthesised aggregate initialisation (clang 14, which the fuzz targets use).
struct Seconds {
  explicit Seconds(double seconds) : value(seconds) {}
  double value;
};
struct RealSeconds {
  explicit RealSeconds(double seconds) : value(seconds) {}
  double value;
};
struct Until {
  explicit Until(std::function<bool()> test) : condition(std::move(test)) {}
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) { return Set(SequenceWait::Kind::NextFrame); }
    std::suspend_always await_transform(EndOfFrame) { return Set(SequenceWait::Kind::EndOfFrame); }
    std::suspend_always await_transform(Seconds s) {
      return Set(SequenceWait::Kind::ScaledSeconds, s.value);
    }
    std::suspend_always await_transform(RealSeconds s) {
      return Set(SequenceWait::Kind::RealSeconds, s.value);
    }
    std::suspend_always await_transform(Until u) {
      wait = {};
      wait.kind = SequenceWait::Kind::Until;
      wait.condition = std::move(u.condition);
      return {};
    }

   private:
    std::suspend_always Set(SequenceWait::Kind kind, double seconds = 0) {
      wait = {};
      wait.kind = kind;
      wait.seconds = seconds;
      return {};
    }
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  void Resume() { handle_.resume(); }
  promise_type& promise() { return handle_.promise(); }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine

#pragma once
// Static multicast callbacks between components. Handlers may add or remove handlers
// (themselves included) while the event is being raised: removed ones are skipped,
// added ones run from the next raise on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct EventHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventHandle Add(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return {lastId_};
  }

  void Remove(EventHandle& handle) {
    for (Entry& e : handlers_)
      if (e.id == handle.id) e.handler = nullptr;
    handle = {};
    if (raising_ == 0) Compact();
  }

  void Raise(Args... args) {
    ++raising_;
    const size_t count = handlers_.size();  // handlers added during the raise wait
    for (size_t i = 0; i < count; ++i) {
      if (handlers_[i].handler) {
        Handler h = handlers_[i].handler;  // survives removal of itself
        h(args...);
      }
    }
    if (--raising_ == 0) Compact();
  }

  size_t size() const {
    size_t n = 0;
    for (const Entry& e : handlers_) n += e.handler ? 1 : 0;
    return n;
  }
  void Clear() {
    for (Entry& e : handlers_) e.handler = nullptr;
    if (raising_ == 0) Compact();
  }

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
  }
  std::vector<Entry> handlers_;
  uint64_t lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine

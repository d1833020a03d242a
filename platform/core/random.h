#pragma once
// The engine's one random generator, seeded from the command line (--seed).

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  // Uniform integer in [lo, hi], both ends included.
  int RangeInclusive(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(Uniform(span)));
  }
  // Uniform float in [0, 1).
  float Value01() { return static_cast<float>(gen_() >> 40) / static_cast<float>(1u << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Value01(); }

 private:
  // Unbiased draw in [0, span) by rejection; the same on every standard library.
  uint64_t Uniform(uint64_t span) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    do x = gen_();
    while (x >= limit);
    return x % span;
  }
  std::mt19937_64 gen_;
};

}  // namespace engine

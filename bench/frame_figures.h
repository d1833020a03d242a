#pragma once
// Frame times of a benchmark run summed up: the mean and the 99th percentile.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

struct Figures {
  double meanMs = 0;
  double p99Ms = 0;
};

inline Figures Summarise(std::vector<double> ms) {
  Figures f;
  if (ms.empty()) return f;
  for (double m : ms) f.meanMs += m;
  f.meanMs /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p99Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
  return f;
}

}  // namespace bench

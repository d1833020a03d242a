#include "tools/textures/noise.h"

#include <cmath>

namespace texgen {
namespace {

// Quintic fade: its first and second derivatives vanish at the lattice points.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Sixteen unit directions, written out so that no trigonometry (whose last bit may differ
// between C libraries) decides a texture's bytes.
constexpr float kGradients[16][2] = {
    {1.0f, 0.0f},
    {0.92387953f, 0.38268343f},
    {0.70710678f, 0.70710678f},
    {0.38268343f, 0.92387953f},
    {0.0f, 1.0f},
    {-0.38268343f, 0.92387953f},
    {-0.70710678f, 0.70710678f},
    {-0.92387953f, 0.38268343f},
    {-1.0f, 0.0f},
    {-0.92387953f, -0.38268343f},
    {-0.70710678f, -0.70710678f},
    {-0.38268343f, -0.92387953f},
    {0.0f, -1.0f},
    {0.38268343f, -0.92387953f},
    {0.70710678f, -0.70710678f},
    {0.92387953f, -0.38268343f},
};

struct Lattice {
  int x0, y0, x1, y1;  // wrapped corner cells
  float fx, fy;        // position inside the cell, 0..1
};

Lattice Locate(float u, float v, int periodX, int periodY) {
  const float x = u * static_cast<float>(periodX);
  const float y = v * static_cast<float>(periodY);
  const float floorX = std::floor(x);
  const float floorY = std::floor(y);
  const int ix = static_cast<int>(floorX);
  const int iy = static_cast<int>(floorY);
  return {Wrap(ix, periodX),     Wrap(iy, periodY), Wrap(ix + 1, periodX),
          Wrap(iy + 1, periodY), x - floorX,        y - floorY};
}

float Dot(uint32_t seed, int cx, int cy, float dx, float dy) {
  const float* g = kGradients[Hash(seed, cx, cy) & 15u];
  return g[0] * dx + g[1] * dy;
}

}  // namespace

uint32_t Hash(uint32_t seed, int x, int y) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  // Final avalanche (the finaliser of a well-known 32-bit mixing hash).
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Hash01(uint32_t seed, int x, int y) {
  return static_cast<float>(Hash(seed, x, y) >> 8) * (1.0f / 16777216.0f);
}

int Wrap(int value, int period) {
  const int r = value % period;
  return r < 0 ? r + period : r;
}

float ValueNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
  const Lattice l = Locate(u, v, periodX, periodY);
  const float tx = Fade(l.fx);
  const float ty = Fade(l.fy);
  const float top = Lerp(Hash01(seed, l.x0, l.y0), Hash01(seed, l.x1, l.y0), tx);
  const float bottom = Lerp(Hash01(seed, l.x0, l.y1), Hash01(seed, l.x1, l.y1), tx);
  return Lerp(top, bottom, ty);
}

float GradientNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
  const Lattice l = Locate(u, v, periodX, periodY);
  const float tx = Fade(l.fx);
  const float ty = Fade(l.fy);
  const float top =
      Lerp(Dot(seed, l.x0, l.y0, l.fx, l.fy), Dot(seed, l.x1, l.y0, l.fx - 1.0f, l.fy), tx);
  const float bottom = Lerp(Dot(seed, l.x0, l.y1, l.fx, l.fy - 1.0f),
                            Dot(seed, l.x1, l.y1, l.fx - 1.0f, l.fy - 1.0f), tx);
  // 2D gradient noise stays within about +-0.71; spread it over [0, 1].
  const float n = Lerp(top, bottom, ty) * 0.70710678f + 0.5f;
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

float Fbm(float u, float v, const FbmSettings& settings, uint32_t seed) {
  float sum = 0.0f;
  float weight = 1.0f;
  float total = 0.0f;
  int px = settings.periodX;
  int py = settings.periodY;
  for (int octave = 0; octave < settings.octaves; ++octave) {
    sum += weight * GradientNoise(u, v, px, py, seed + static_cast<uint32_t>(octave) * 1013u);
    total += weight;
    weight *= settings.gain;
    px *= 2;
    py *= 2;
  }
  return total > 0.0f ? sum / total : 0.5f;
}

Cell Cellular(float u, float v, int period, uint32_t seed) {
  const float x = u * static_cast<float>(period);
  const float y = v * static_cast<float>(period);
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  Cell best{1e9f, 1e9f, 0, 0};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int cx = Wrap(ix + dx, period);
      const int cy = Wrap(iy + dy, period);
      // The feature point sits in the unwrapped neighbour, jittered by the wrapped cell's
      // hash: the cells across an edge are the same cells, so the pattern joins up.
      const float pointX = static_cast<float>(ix + dx) + Hash01(seed, cx, cy);
      const float pointY = static_cast<float>(iy + dy) + Hash01(seed + 7919u, cx, cy);
      const float ddx = pointX - x;
      const float ddy = pointY - y;
      const float d = std::sqrt(ddx * ddx + ddy * ddy);
      if (d < best.nearest) {
        best.second = best.nearest;
        best = {d, best.second, cx, cy};
      } else if (d < best.second) {
        best.second = d;
      }
    }
  }
  return best;
}

}  // namespace texgen

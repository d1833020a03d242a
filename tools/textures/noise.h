#pragma once

#include <cstdint>

// Noise that tiles: every function takes coordinates in tile units (0..1 across the
// picture) and a lattice period in cells, and repeats exactly at the tile's edges, so a
// texture built from it has no seam. Only integer hashing and + - * / sqrt are used,
// which makes the values the same on every build and machine (the committed PNGs are
// checked against a fresh run).
namespace texgen {

// A well-mixed 32-bit hash of a seed and two lattice coordinates.
uint32_t Hash(uint32_t seed, int x, int y);

// Hash mapped to [0, 1).
float Hash01(uint32_t seed, int x, int y);

// Integer modulo that is never negative (the lattice wraps at the period).
int Wrap(int value, int period);

// Value noise in [0, 1] on a periodX x periodY lattice.
float ValueNoise(float u, float v, int periodX, int periodY, uint32_t seed);

// Gradient noise in [0, 1] (0.5 on average) on a periodX x periodY lattice.
float GradientNoise(float u, float v, int periodX, int periodY, uint32_t seed);

// Octaves of gradient noise, each twice the frequency and `gain` times the weight of the
// last, normalised back to [0, 1].
struct FbmSettings {
  int periodX = 4;
  int periodY = 4;
  int octaves = 4;
  float gain = 0.5f;
};
float Fbm(float u, float v, const FbmSettings& settings, uint32_t seed);

// Cellular noise: one jittered feature point a cell of a period x period lattice.
struct Cell {
  float nearest = 0;  // distance to the nearest point, in cells
  float second = 0;   // distance to the second nearest point, in cells
  int cellX = 0;      // the nearest point's cell (wrapped into the period)
  int cellY = 0;
};
Cell Cellular(float u, float v, int period, uint32_t seed);

}  // namespace texgen

// Test signals and written-out references shared by the DSP tests.
#pragma once

#include "library/dsp/ZCrossoverFilter.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// n samples of uniform noise in -1 .. 1, the same for the same seed.
inline std::vector<float> ZTestNoise(int n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = d(random);
  return v;
}

// n samples of amplitude x sin(2 pi frequency i / rate).
inline std::vector<float> ZTestSine(double frequency, double rate, int n, float amplitude = 1.0f) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[size_t(i)] = amplitude * float(std::sin(2.0 * 3.141592653589793 * frequency * i / rate));
  return v;
}

// One pass of a crossover chain over y in double precision, from zeroed histories.
inline void ZTestFilterChain(const ZCrossoverSplit& chain, std::vector<double>& y) {
  for (int32_t s = 0; s < chain.SectionCount; ++s) {
    const ZBiquadFilter& f = chain.Sections[s];
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : y) {
      const double out = f.B0 * v + f.B1 * x1 + f.B2 * x2 + f.C1 * y1 + f.C2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = out;
      v = out;
    }
  }
}

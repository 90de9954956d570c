// ZKernelTestData.h
//
// Test-only helpers for the vector kernels: bitwise float comparison that treats any two
// NaNs as equal, and reproducible signals with varied magnitudes and signs.
//
//   std::vector<float> x = KernelTestSignal(13, 1);
//   EXPECT_TRUE(SameFloat(out[i], expected)) << i;
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// Equal bit for bit (so +0 and -0 differ), or both NaN.
inline bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// count values in -2..2 from a small linear congruential sequence.
inline std::vector<float> KernelTestSignal(int count, uint32_t seed) {
  std::vector<float> out(size_t(count > 0 ? count : 0));
  uint32_t state = seed * 2654435761u + 12345u;
  for (float& x : out) {
    state = state * 1664525u + 1013904223u;
    x = float(state >> 8) / float(1u << 24) * 4.0f - 2.0f;
  }
  return out;
}

// ZPackedSpectrumPairs.h
//
// The written-out complex products of ZPackedSpectrum.h, pair by pair: the reference
// itself and the tails of the vector copies, so that every copy rounds alike.
#pragma once

#include <cstdint>

namespace zpacked_detail {

// out[k], out[k + 1] = a x b for the pairs from k to count.
inline void MultiplyPairs(float* out, const float* a, const float* b, int32_t k, int32_t count) {
  for (; k < count; k += 2) {
    const float ar = a[k], ai = a[k + 1], br = b[k], bi = b[k + 1];
    const float rr = ar * br, ii = ai * bi, ri = ar * bi, ir = ai * br;
    out[k] = rr + -ii;
    out[k + 1] = ri + ir;
  }
}

// acc[k], acc[k + 1] += a x b for the pairs from k to count.
inline void MultiplyAddPairs(float* acc, const float* a, const float* b, int32_t k, int32_t count) {
  for (; k < count; k += 2) {
    const float ar = a[k], ai = a[k + 1], br = b[k], bi = b[k + 1];
    const float rr = ar * br, ii = ai * bi, ri = ar * bi, ir = ai * br;
    acc[k] = acc[k] + (rr + -ii);
    acc[k + 1] = acc[k + 1] + (ri + ir);
  }
}

} // namespace zpacked_detail

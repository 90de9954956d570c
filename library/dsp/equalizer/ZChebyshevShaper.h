// ZChebyshevShaper.h
//
// Controlled harmonics: a block scaled by an input gain becomes a weighted sum of the
// Chebyshev polynomials T1 to T5 of it, so that a full-scale sine comes out as its
// fundamental plus the 2nd to 5th harmonics in the given proportions. Orders 2 and up
// work on the scaled input limited to -1 .. 1, and each is offset by Tk(0), so silence
// stays silent; order 1 uses the scaled input unlimited.
//
//   ZChebyshevShaper shaper;                 // gain 1, all weights 0: silence
//   shaper.weights[2] = -0.3;                // w3
//   shaper.Process(samples, n);              // in place
//
// Single precision. The highest order whose weight exceeds 1e-8 in magnitude decides the
// work: none writes zeros, only the first is one multiplication. Real-time safe: work
// buffers on the stack, in chunks of 256 samples.
#pragma once

#include <cstdint>

struct ZChebyshevShaper {
  double gain = 1.0;
  double weights[5] = {0.0, 0.0, 0.0, 0.0, 0.0};  // w1 .. w5

  void Process(float* samples, int32_t count) const;
};

// The same on a caller's record {gain, w1 .. w5}.
void ApplyChebyshevHarmonics(const double* coefficients, float* samples, int32_t count);

/*
 * ApplyChebyshevHarmonics finds the highest order in use, settles orders 0 and 1 without a
 * recurrence, and passes the rest to Chunk in slices of at most kChunk samples. Chunk keeps
 * nothing from one call to the next, so the slicing does not affect the result. The member Process
 * only packs its fields into the coefficient record.
 */
#include "library/dsp/equalizer/ZChebyshevShaper.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/platform/ZVectorPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kChunk = 256;

void Chunk(const double* c, int32_t order, float* x, int32_t n) {
  // s is written for i < n before any read; the initialiser only quiets -O3's false warning.
  alignas(32) float s[kChunk] = {}, out[kChunk], t1[kChunk], previous[kChunk], current[kChunk];
  const float gain = float(c[0]);
  for (int32_t i = 0; i < n; ++i) s[i] = gain * x[i];
  for (int32_t i = 0; i < n; ++i) out[i] = float(c[1]) * s[i];
  // Only the recurrence is limited: out already holds the first-order term of the unlimited s.
  Clamp(t1, s, n, -1.0f, 1.0f);
  // T2 + 1 = 2 t1^2 is the order-2 term; T(k) = 2 t1 T(k-1) - T(k-2) from there.
  for (int32_t i = 0; i < n; ++i) current[i] = 2.0f * t1[i] * t1[i];
  // Added before the 1 is taken off, so order 2 gives 0 at silence, while the recurrence below
  // still starts from the true T2.
  AddScaled(out, current, n, float(c[2]));
  for (int32_t i = 0; i < n; ++i) current[i] -= 1.0f;  // T2
  std::memcpy(previous, t1, size_t(n) * sizeof(float));  // T1
  for (int32_t k = 3; k <= order; ++k) {
    for (int32_t i = 0; i < n; ++i) {
      const float next = 2.0f * t1[i] * current[i] - previous[i];
      previous[i] = current[i];
      current[i] = next;
    }
    if (k == 4) {
      // T4 - 1: zero for a silent input.
      for (int32_t i = 0; i < n; ++i) out[i] += float(c[4]) * (current[i] - 1.0f);
    } else {
      AddScaled(out, current, n, float(c[k]));
    }
  }
  std::memcpy(x, out, size_t(n) * sizeof(float));
}

} // namespace

void ApplyChebyshevHarmonics(const double* c, float* samples, int32_t count) {
  if (count <= 0) return;
  int32_t order = 0;
  // Searches from the top, so zero weights between used orders do not end the search. A weight
  // that is not a number fails the comparison and counts as unused.
  for (int32_t k = 5; k >= 1; --k) {
    if (std::fabs(c[k]) > 1e-8) {
      order = k;
      break;
    }
  }
  if (order == 0) {
    VectorFill(samples, count, 0.0f);
    return;
  }
  if (order == 1) {
    VectorMultiplyConstantInPlace(samples, count, float(c[0] * c[1]));
    return;
  }
  for (int32_t at = 0; at < count; at += kChunk) Chunk(c, order, samples + at, std::min(kChunk, count - at));
}

void ZChebyshevShaper::Process(float* samples, int32_t count) const {
  const double coefficients[6] = {gain, weights[0], weights[1], weights[2], weights[3], weights[4]};
  ApplyChebyshevHarmonics(coefficients, samples, count);
}

/*
 * Sizes a set of ramps and lets each one smooth the join between two blocks. When a ramp is
 * active, the next block is shifted to continue the line through the last two output samples, and
 * the shift fades out linearly, across several blocks if needed.
 */
#include "library/dsp/ZLinearRampArray.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t RoundedCapacity(int32_t n) {
  if (n < 3) return n;
  int32_t p = 4;
  while (p < n) p <<= 1;
  return p;
}

} // namespace

void ZLinearRampArray::Setup(int32_t n, double length) {
  n = std::clamp(n, 0, 1 << 24);
  const int32_t capacity = RoundedCapacity(n);
  if (n > Count()) {
    if (Capacity() < capacity) SetCapacity(capacity);
  } else if (Capacity() != capacity) {
    // A count that shrinks gives memory back: going from 5 to 3 takes the capacity from 8 to 4.
    SetCapacity(capacity);
  }
  SetCount(n);
  // Clamped before the conversion, since a double outside the int32 range has no defined result.
  const double truncated = std::isfinite(length) ? std::trunc(std::clamp(length, -2147483648.0, 2147483647.0)) : 0.0;
  for (ZLinearRamp& ramp : *this) {
    ramp = ZLinearRamp{};
    ramp.ReciprocalLength = 1.0 / length;
    ramp.Length = int32_t(truncated);
  }
}

namespace {

template <class T>
void ApplyRamp(ZLinearRamp& r, T* block, int32_t n) {
  if (n <= 0) return;
  if (r.Active) {
    r.Active = 0;
    r.Correction = (2.0f * r.Last - r.LastButOne) - float(block[0]);
    r.Step = float(-double(r.Correction) * r.ReciprocalLength);
    // Starts one step in. With outputs 0.2 and 0.3, a block starting at 0 and length 4, the
    // correction is 0.4 and the step -0.1, so 0.3, 0.2, 0.1 and 0 are added.
    r.Correction += r.Step;
    r.Counter = r.Length;
  }
  if (r.Counter > 0) {
    const int32_t m = std::min(r.Counter, n);
    float correction = r.Correction;
    for (int32_t i = 0; i < m; ++i) {
      block[i] += T(correction);
      correction += r.Step;
    }
    r.Correction = correction;
    r.Counter -= m;
    if (r.Counter == 0) r.Correction = r.Step = 0.0f;
  }
  // A single sample has no predecessor in the block, so the older value comes from the previous
  // call.
  if (n == 1) {
    r.LastButOne = r.Last;
    r.Last = float(block[0]);
  } else {
    r.LastButOne = float(block[n - 2]);
    r.Last = float(block[n - 1]);
  }
}

} // namespace

void ZLinearRamp::Apply(double* block, int32_t n) { ApplyRamp(*this, block, n); }
void ZLinearRamp::Apply(float* block, int32_t n) { ApplyRamp(*this, block, n); }

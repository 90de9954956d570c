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
    SetCapacity(capacity);
  }
  SetCount(n);
  const double truncated = std::isfinite(length) ? std::trunc(std::clamp(length, -2147483648.0, 2147483647.0)) : 0.0;
  for (ZLinearRamp& ramp : *this) {
    ramp = ZLinearRamp{};
    ramp.ReciprocalLength = 1.0 / length;
    ramp.Length = int32_t(truncated);
  }
}

/*
 * Keeps a ring of past samples whose length can change while the signal in it survives. SetLength
 * turns the ring so the oldest sample sits in slot 0, grows the storage if needed and resamples in
 * place on the one Samples array. Capacity and count never shrink, so a shortened line keeps spare
 * slots behind Length.
 */
#include "modules/reverb/ZReverbDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Strictly above n: 2063 gives 4096, and 4096 gives 8192.
int32_t PowerOfTwoAbove(int32_t n) {
  int32_t p = 1;
  while (p <= n && p < (1 << 30)) p <<= 1;
  return p;
}

} // namespace

void ZReverbDelayLine::Reserve(int32_t length) {
  const int32_t capacity = PowerOfTwoAbove(std::max(length, 1));
  if (Samples.Capacity() < capacity) Samples.SetCapacity(capacity);
}

void ZReverbDelayLine::EnsureCount(int32_t count) {
  if (Samples.Capacity() < count) Samples.SetCapacity(PowerOfTwoAbove(count));
  const int32_t old = Samples.Count();
  if (count > old) {
    Samples.SetCount(count);
    std::memset(Samples.Items() + old, 0, sizeof(double) * size_t(count - old));
  }
}

void ZReverbDelayLine::Linearize() {
  if (Index <= 0 || Length <= 0) {
    Index = 0;
    return;
  }
  // Rotate left by Index: the sample at the index is the oldest.
  double* s = Samples.Items();
  std::rotate(s, s + Index, s + Length);
  Index = 0;
}

void ZReverbDelayLine::Zero() {
  if (Samples.Count() > 0) std::memset(Samples.Items(), 0, sizeof(double) * size_t(Samples.Count()));
}

void ZReverbDelayLine::Stretch(int32_t from, int32_t to) {
  double* s = Samples.Items();
  // Maps both ends onto both ends: from 5 to 3 the ratio is 2, so slots 0, 1, 2 take old samples
  // 0, 2, 4.
  const double ratio = double(from - 1) / double(to - 1);
  auto at = [&](int32_t k) {
    const double x = double(k) * ratio;
    const int32_t i = int32_t(std::floor(x));
    const int32_t j = std::min(i + 1, from - 1);
    return s[i] + (s[j] - s[i]) * (x - double(i));
  };
  if (to < from) {
    for (int32_t k = 1; k <= to - 2; ++k) s[k] = at(k);
    s[to - 1] = s[from - 1];
    return;
  }
  if (from == 1) {
    for (int32_t k = 1; k < to; ++k) s[k] = s[0];
    return;
  }
  // Goes first, because the loop below overwrites slot from - 1.
  s[to - 1] = s[from - 1];
  // Downwards, so every source sample is read before it is overwritten.
  for (int32_t k = to - 2; k >= 1; --k) s[k] = at(k);
}

bool ZReverbDelayLine::SetLength(int32_t n) {
  Requested = n;
  const int32_t length = std::max(1, n);
  if (length == Length) return false;
  const int32_t old = Length;
  if (old <= 0) {
    EnsureCount(length);
    std::memset(Samples.Items(), 0, sizeof(double) * size_t(length));
    Length = length;
    Index = 0;
    return true;
  }
  // Needs the old Length, which is why Length changes only at the end.
  Linearize();
  if (length > old) {
    EnsureCount(length);
    Stretch(old, length);
  } else if (length > 1) {
    // A new length of 1 skips this, as the ratio would divide by zero; slot 0 stays.
    Stretch(old, length);
  }
  Length = length;
  return true;
}

/*
 * Sizing, clearing and cubic reading of the ring. SetSize starts over at position 0, while
 * SetDelayLength changes the length under a running delay and keeps its position where it can.
 */
#include "library/dsp/ZRingBuffer.h"

#include "library/dsp/ZInterpolatedRing.h"

#include <algorithm>
#include <cstring>

bool ZRingBuffer::SetSize(int32_t n) {
  if (n == delayLength_) return false;
  requestedLength_ = n;
  const int32_t m = std::max(1, n);
  storage_.SetCount(m);
  delayLength_ = m;
  readPosition_ = 0;
  return true;
}

void ZRingBuffer::SetDelayLength(int32_t n) {
  requestedLength_ = n;
  const int32_t m = std::max(1, n);
  // Storage is not cut here, so slots past the current length may hold samples of an earlier,
  // longer setting; growth clears them even without allocating.
  if (storage_.Count() < m) storage_.SetCount(m);
  // Samples the ring grows over start silent.
  if (m > delayLength_) std::memset(storage_.Items() + delayLength_, 0, size_t(m - delayLength_) * sizeof(float));
  delayLength_ = m;
  // Position 7 in a ring cut to 5 becomes 2.
  if (readPosition_ >= m) readPosition_ %= m;
}

void ZRingBuffer::Reserve(int32_t n) {
  if (storage_.Count() < n) storage_.SetCount(n);
}

void ZRingBuffer::Zero() {
  if (delayLength_ > 0) std::memset(storage_.Items(), 0, size_t(delayLength_) * sizeof(float));
}

float ZRingBuffer::ReadCubic(const ZInterpolatedRing& line, double x) {
  const ZRingBuffer& r = line.ring;
  return ReadCubicAt(r.storage_.Items(), r.delayLength_ - 1, r.readPosition_, r.delayLength_, x + line.readOffset);
}

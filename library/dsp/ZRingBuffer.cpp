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

void ZRingBuffer::Zero() {
  if (delayLength_ > 0) std::memset(storage_.Items(), 0, size_t(delayLength_) * sizeof(float));
}

float ZRingBuffer::ReadCubic(const ZInterpolatedRing& line, double x) {
  const ZRingBuffer& r = line.ring;
  const int32_t mask = r.delayLength_ - 1;
  const float* ring = r.storage_.Items();
  const double c = x + line.readOffset;
  const int32_t i = int32_t(c);
  const float t = float(c - double(i));
  const int32_t k = i + r.readPosition_ + r.delayLength_;
  const float ym1 = ring[(k - 1) & mask], y0 = ring[k & mask];
  const float y1 = ring[(k + 1) & mask], y2 = ring[(k + 2) & mask];
  return ((((2.0f * y1 + ym1 + 0.5f * (-5.0f * y0 - y2 + (y2 - ym1 + 3.0f * (y0 - y1)) * t)) * t) +
           0.5f * (y1 - ym1)) * t) + y0;
}

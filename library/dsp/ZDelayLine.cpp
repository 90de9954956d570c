#include "library/dsp/ZDelayLine.h"

#include "library/dsp/ZResampleFloatArray.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kScratch = 128;

} // namespace

bool ZDelayLine::SetLength(int32_t n) {
  requestedLength_ = n;
  const int32_t m = std::max(1, n);
  if (m == delayLength_) return false;
  Linearize();
  if (m > delayLength_) {
    // Samples past the old content start as zeros; the resampling below fills them.
    const int32_t old = storage_.Count();
    if (old < m) storage_.SetCount(m);
    std::memset(storage_.Items() + delayLength_, 0, size_t(std::min(old, m) - std::min(old, delayLength_)) * sizeof(float));
    ResampleFloatArrayInPlace(storage_.Items(), delayLength_, m);
  } else {
    ResampleFloatArrayInPlace(storage_.Items(), delayLength_, m);
    if (m >= kShrinkStorageFrom) storage_.SetCount(m);
  }
  delayLength_ = m;
  return true;
}

void ZDelayLine::Linearize() {
  const int32_t p = readPosition_, length = delayLength_;
  if (p <= 0) return;
  // In place: a length change on the audio thread needs no room beyond the ring.
  float* ring = storage_.Items();
  std::rotate(ring, ring + p, ring + length);
  readPosition_ = 0;
}

void ZDelayLine::Unroll() {
  const int32_t p = readPosition_;
  if (p <= 0) return;
  const int32_t room = delayLength_ + p;
  if (storage_.Count() < room) storage_.SetCount(room);
  Linearize();
}

void ZDelayLine::ReadRing(float* out, int32_t count) const {
  const float* ring = storage_.Items();
  const int32_t first = std::min(count, delayLength_ - readPosition_);
  std::memcpy(out, ring + readPosition_, size_t(first) * sizeof(float));
  std::memcpy(out + first, ring, size_t(count - first) * sizeof(float));
}

void ZDelayLine::WriteRing(const float* in, int32_t count) {
  float* ring = storage_.Items();
  const int32_t first = std::min(count, delayLength_ - readPosition_);
  std::memcpy(ring + readPosition_, in, size_t(first) * sizeof(float));
  std::memcpy(ring, in + first, size_t(count - first) * sizeof(float));
  readPosition_ += count;
  if (readPosition_ >= delayLength_) readPosition_ -= delayLength_;
}

void ZDelayLine::Process(const float* input, float* output, int32_t count) {
  if (count <= 0) return;
  if (requestedLength_ <= 0) {
    if (input != output) std::memcpy(output, input, size_t(count) * sizeof(float));
    return;
  }
  if (input == output) {
    ProcessInPlace(output, count);
    return;
  }
  const int32_t L = delayLength_;
  if (count <= L) {
    ReadRing(output, count);
    WriteRing(input, count);
    return;
  }
  // Longer than the ring: the ring gives the first L samples, the input itself the rest,
  // and the ring keeps the last L inputs, the oldest at the position the per-sample
  // delay would have reached.
  ReadRing(output, L);
  std::memcpy(output + L, input, size_t(count - L) * sizeof(float));
  readPosition_ = int32_t((int64_t(readPosition_) + count) % L);
  WriteRing(input + (count - L), L);
}

void ZDelayLine::ProcessInPlace(float* buffer, int32_t count) {
  if (count <= 0 || requestedLength_ <= 0) return;
  float scratch[kScratch];
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min({count - done, delayLength_, kScratch});
    ReadRing(scratch, n);
    WriteRing(buffer + done, n);
    std::memcpy(buffer + done, scratch, size_t(n) * sizeof(float));
    done += n;
  }
}

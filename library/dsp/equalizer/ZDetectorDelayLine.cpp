/*
 * Delays samples through a ring with a single position for reading and writing. Until SetLength
 * has been called, Process passes its input through.
 */
#include "library/dsp/equalizer/ZDetectorDelayLine.h"

#include <algorithm>

bool ZDetectorDelayLine::SetLength(int32_t length) {
  if (length == length_) return false;
  requested_ = length;
  const int32_t n = length < 2 ? 1 : length;
  data_.assign(size_t(n), 0.0f);
  length_ = n;
  position_ = 0;
  return true;
}

void ZDetectorDelayLine::Process(const float* in, float* out, int32_t count) {
  if (length_ <= 0) {
    if (in != out) std::copy(in, in + std::max(count, 0), out);
    return;
  }
  float* ring = data_.data();
  for (int32_t i = 0; i < count; ++i) {
    // Kept before out is written, since both may be the same buffer.
    const float x = in[i];
    out[i] = ring[position_];
    ring[position_] = x;
    if (++position_ == length_) position_ = 0;
  }
}

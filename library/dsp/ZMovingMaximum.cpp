#include "library/dsp/ZMovingMaximum.h"

#include <cstring>

namespace {

template <class T>
void Resize(ZAlignedArray<T>& buffer, int32_t n) {
  int32_t capacity = n;
  if (n >= 3) {
    capacity = 4;
    while (capacity < n) capacity *= 2;
  }
  if (buffer.Capacity() != capacity) buffer.SetCapacity(capacity);
  buffer.SetCount(n);
}

} // namespace

ZMovingMaximum::ZMovingMaximum(int32_t length) { SetLength(length, true); }

ZMovingMaximum::~ZMovingMaximum() {
  indices_.Free();
  values_.Free();
}

void ZMovingMaximum::ReleasePartial() noexcept { values_.Free(); }

void ZMovingMaximum::SetLength(int32_t length, bool reset) {
  const int32_t n = length < 2 ? 1 : length;
  if (n == length_) {
    if (!reset) return;
    position_ = 0;
    Restart();
    return;
  }
  position_ = 0;
  // A window above 2^30 samples has no power-of-two capacity in 32 bits.
  Resize(values_, n > (1 << 30) ? (1 << 30) : n);
  Resize(indices_, values_.Count());
  length_ = values_.Count();
  Restart();
}

void ZMovingMaximum::Restart() {
  std::memset(values_.Items(), 0, size_t(length_) * sizeof(float));
  indices_[0] = 0;
  queueHead_ = 1;
  queueTail_ = 0;
  maximum_ = kFloor;
}

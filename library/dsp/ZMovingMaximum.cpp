/*
 * Replaces samples in place by the maximum over the last length_ samples. values_ is a ring of the
 * window and indices_ a circular queue of ring positions whose values fall from head to back, so
 * the head is the maximum. A sample enters the queue once and leaves it at most once, which bounds
 * the work for a block.
 */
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
  // A window above 2^30 samples has no power-of-two capacity in 32 bits.
  const int32_t n = WindowLength(length);
  if (n == length_) {
    if (!reset) return;
    position_ = 0;
    Restart();
    return;
  }
  position_ = 0;
  Resize(values_, n);
  Resize(indices_, values_.Count());
  length_ = values_.Count();
  Restart();
}

// Expects position_ at 0: slot 0 is then the first one written, so its placeholder entry leaves
// the queue at the first sample and the cleared zeros don't count as maxima.
void ZMovingMaximum::Restart() {
  std::memset(values_.Items(), 0, size_t(length_) * sizeof(float));
  indices_[0] = 0;
  dequeCount_ = 1;
  dequeHead_ = 0;
  maximum_ = kFloor;
}

void ZMovingMaximum::Process(float* samples, int32_t count) {
  const int32_t n = length_;
  if (count <= 0 || n <= 0) return;
  float* values = values_.Items();
  int32_t* deque = indices_.Items();
  int32_t position = position_, head = dequeHead_, size = dequeCount_;
  // Holds the previous sample, or kFloor after a restart, not the window's maximum.
  float last = maximum_;
  for (int32_t i = 0; i < count; ++i) {
    const float v = samples[i];
    const int32_t w = position;
    values[w] = v;
    if (++position == n) position = 0;
    if (last > v) {
      last = v;
    } else {
      // The back entry is the previous sample (at most v): drop it and every smaller one.
      if (size > 0) --size;
      while (size > 0) {
        int32_t back = head + size - 1;
        if (back >= n) back -= n;
        if (values[deque[back]] > v) break;
        --size;
      }
      last = v;
    }
    // Slot w held the sample that now leaves the window; its entry has to go before w is queued
    // again.
    if (size > 0 && deque[head] == w) {
      if (++head == n) head = 0;
      --size;
    }
    int32_t at = head + size;
    if (at >= n) at -= n;
    deque[at] = w;
    ++size;
    // With a window of 3, inputs 3, 1, 2, 0 give 3, 3, 3, 2.
    samples[i] = values[deque[head]];
  }
  position_ = position;
  dequeHead_ = head;
  dequeCount_ = size;
  maximum_ = last;
}

/*
 * Pushes of samples and of a repeated value share one Append, which tries the free slots in place
 * first and grows the ring last. Pop and Linearize undo the wrap that Append may create. All of
 * them rely on the ring size being a power of two and on wrapped_ telling whether the queue
 * continues at slot 0.
 */
#include "library/dsp/ZSampleFIFO.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// A source writes n samples from its own offset, which lets Append split one push into two pieces.
struct FromSamples {
  const float* samples;
  void To(float* out, int32_t offset, int32_t n) const {
    std::memcpy(out, samples + offset, size_t(n) * sizeof(float));
  }
};

struct FromValue {
  float value;
  void To(float* out, int32_t, int32_t n) const { std::fill(out, out + n, value); }
};

// The limit of 2^30 keeps the doubling within int32_t. Sizes 0 to 2 come back unchanged, 5 gives
// 8.
int32_t PowerOfTwoAtLeast(int64_t n) {
  if (n > (int64_t(1) << 30)) throw std::length_error("sample queue too long");
  if (n < 3) return int32_t(n);
  int32_t p = 4;
  while (p < n) p <<= 1;
  return p;
}

} // namespace

template <class Source>
void ZSampleFIFO::Write(int32_t at, Source source, int32_t offset, int32_t n) {
  source.To(storage_.Items() + at, offset, n);
}

void ZSampleFIFO::Grow(int64_t size) {
  const int32_t ring = PowerOfTwoAtLeast(size);
  if (ring <= ringSize_) return;
  if (storage_.Count() < ring) storage_.SetCount(ring);
  ringSize_ = ring;
}

template <class Source>
void ZSampleFIFO::Append(Source source, int32_t n) {
  if (n <= 0) return;
  if (wrapped_) {
    const int32_t write = (read_ + fill_) & (ringSize_ - 1);
    // The gap runs from the write slot up to the read position: ring 8, read 5 and fill 7 give
    // write slot 4 and a gap of 1.
    if (read_ - write >= n) {
      Write(write, source, 0, n);
      fill_ += n;
      return;
    }
    Linearize();
  }
  // Not wrapped: behind the queued samples, up to the ring's end.
  const int32_t end = read_ + fill_;
  const int32_t first = std::min(n, ringSize_ - end);
  if (first > 0) {
    Write(end, source, 0, first);
    fill_ += first;
  }
  const int32_t rest = n - std::max(first, 0);
  if (rest == 0) return;
  if (read_ >= rest) {
    // The free slots before the read position take them.
    Write(0, source, n - rest, rest);
    fill_ += rest;
    wrapped_ = true;
    return;
  }
  // The queue now ends exactly at the old ring end, so growing lets the rest follow without moving
  // anything: ring 8, read 2, fill 6 and a push of 3 grow to 16 and write slots 8 to 10.
  Grow(int64_t(read_) + fill_ + rest);
  Write(read_ + fill_, source, n - rest, rest);
  fill_ += rest;
}

void ZSampleFIFO::Push(const float* samples, int32_t n) { Append(FromSamples{samples}, n); }

void ZSampleFIFO::PushValue(float value, int32_t n) { Append(FromValue{value}, n); }

void ZSampleFIFO::Pop(float* destination, int32_t n) {
  n = std::min(n, fill_);
  if (n <= 0) return;
  const float* ring = storage_.Items();
  int32_t done = 0;
  if (wrapped_) {
    const int32_t first = std::min(n, ringSize_ - read_);
    std::memcpy(destination, ring + read_, size_t(first) * sizeof(float));
    read_ += first;
    fill_ -= first;
    done = first;
    if (fill_ == 0 || read_ == ringSize_) {
      read_ = 0;
      wrapped_ = false;
    }
    if (done == n) return;
  }
  const int32_t rest = n - done;
  std::memcpy(destination + done, ring + read_, size_t(rest) * sizeof(float));
  read_ += rest;
  fill_ -= rest;
  if (fill_ == 0 || read_ == ringSize_) read_ = 0;
}

void ZSampleFIFO::Linearize() {
  // Position 0 means not wrapped, since wrapping needs free slots before the read position.
  if (read_ == 0) return;
  const int32_t oldSize = ringSize_;
  if (read_ + fill_ > ringSize_) Grow(int64_t(read_) + fill_);
  // Fetched after Grow, which may have moved the storage.
  float* ring = storage_.Items();
  if (wrapped_) {
    // The front part goes just behind the old end, joining the rest.
    const int32_t front = read_ + fill_ - oldSize;
    std::memcpy(ring + oldSize, ring, size_t(front) * sizeof(float));
  }
  std::memmove(ring, ring + read_, size_t(fill_) * sizeof(float));
  read_ = 0;
  wrapped_ = false;
}

void ZSampleFIFO::Reserve(int32_t samples) {
  if (samples <= ringSize_) return;
  // Must come before Grow: with a larger ring size, a wrapped queue's front part would no longer
  // follow its old end.
  Linearize();
  Grow(samples);
}

// ZSampleFIFO.h
//
// A growing ring of float samples: pushes append at the back, pops take from the front.
// The ring grows to a power of two once and is then reused: a push that fits into the
// free slots (behind the queued samples, or before them by wrapping to slot 0) never
// moves data; only a push that fits nowhere straightens the ring and grows it.
//
//   ZSampleFIFO queue;
//   queue.Push(block, 5);            // ring size 8, fill 5
//   queue.Pop(out, 3);               // the three oldest samples
//
// While wrapped, the queued samples run from the read position to the ring's end and go
// on at slot 0. Pop never asks for more than the fill (a larger count is cut to it).
// Not synchronised: one channel, one thread. Growing allocates; a ring that has reached
// its steady size does not.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZSampleFIFO {
public:
  // Appends n samples; nothing for n <= 0.
  void Push(const float* samples, int32_t n);
  // Appends n copies of a value; nothing for n <= 0.
  void PushValue(float value, int32_t n);
  // Removes the n oldest samples into destination; nothing for n <= 0.
  void Pop(float* destination, int32_t n);
  // Moves the queued samples to slots 0 .. fill - 1.
  void Linearize();
  // Grows the ring to hold at least `samples` (a power of two), keeping the queue, so
  // that a queue never longer than that never allocates again.
  void Reserve(int32_t samples);
  // Empties the queue and keeps the storage.
  void Reset() {
    fill_ = 0;
    read_ = 0;
    wrapped_ = false;
  }

  int32_t Fill() const { return fill_; }
  int32_t RingSize() const { return ringSize_; }
  int32_t ReadPosition() const { return read_; }
  bool IsWrapped() const { return wrapped_; }
  int32_t Capacity() const { return storage_.Capacity(); }
  void FreeStorage() {
    storage_.Free();
    ringSize_ = 0;
    Reset();
  }

private:
  // Writes n samples (or the value) at slot `at`.
  template <class Source>
  void Write(int32_t at, Source source, int32_t offset, int32_t n);
  template <class Source>
  void Append(Source source, int32_t n);
  // The ring grows to `size` rounded up to a power of two (contents kept).
  void Grow(int64_t size);

  ZAlignedArray<float> storage_;
  int32_t ringSize_ = 0;
  int32_t fill_ = 0;
  int32_t read_ = 0;
  bool wrapped_ = false;
};

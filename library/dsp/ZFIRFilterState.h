// ZFIRFilterState.h
//
// What one channel keeps while it runs through a ZFIRFilter: the input queue that
// collects samples until a frame of FFTSize / 2 is complete, the output queue of filtered
// samples not yet delivered, the overlap tail of the last frame, the transform's working
// frame, and whether the output queue still lacks its leading FFTSize / 2 zeros (the
// filter's latency).
//
//   ZFIRFilterStateArray states;
//   states.SetCount(channels, false);              // one new state per channel
//   filter.Process(*states[c], in, out, frames);
//
// A state belongs to one channel of one filter and one thread. Reset keeps the storage.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZOwnedObjectArray.h"
#include "library/dsp/ZSampleFIFO.h"

#include <cstdint>

class ZFIRFilterState {
public:
  // Empties both queues and the overlap tail; the next Process primes the output again.
  void Reset() {
    InputQueue.Reset();
    OutputQueue.Reset();
    Overlap.Forget();
    ResetPending = 1;
  }

  // Storage for a filter of FFT size N fed blocks of up to `block` samples: after this,
  // processing never grows the queues, the overlap tail or the working frame. Allocates.
  void Reserve(int32_t fftSize, int32_t block) {
    const int32_t half = fftSize / 2;
    InputQueue.Reserve(half + block);
    OutputQueue.Reserve(half + block);
    int32_t capacity = half;
    if (half >= 3) {
      capacity = 4;
      while (capacity < half) capacity <<= 1;
    }
    if (Overlap.Capacity() < capacity) Overlap.SetCapacity(capacity);
    if (Frame.Count() < fftSize) Frame.SetCount(fftSize);
  }

  ZSampleFIFO InputQueue;
  ZSampleFIFO OutputQueue;
  ZAlignedArray<float> Overlap;
  // The frame each transform works in: the channel's own, so that processing shares no
  // scratch with other threads (its contents never outlive a Process call).
  ZAlignedArray<float> Frame;
  uint8_t ResetPending = 1;  // the output queue still lacks its FFTSize / 2 zeros
};

// One state per channel; Clear(keepItems, freeStorage) forgets or destroys them.
class ZFIRFilterStateArray : public ZOwnedObjectArray<ZFIRFilterState> {};

// One state array per channel slot of a linear-phase crossover, each with a state per
// band.
class ZFIRStateArrayList : public ZOwnedObjectArray<ZFIRFilterStateArray> {};

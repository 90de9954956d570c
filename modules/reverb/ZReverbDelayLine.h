// ZReverbDelayLine.h
//
// A delay line of the reverb's diffusers and late network: a ring of doubles read and
// written at one index, so a sample read there is exactly `Length` samples old. A length
// change stretches the stored signal over the new length by linear interpolation instead
// of cutting it or filling it with zeros (a room that grows keeps its reverberation).
//
//   ZReverbDelayLine line;
//   line.Reserve(22050);               // set-up: no later SetLength below it allocates
//   line.SetLength(2063);
//   const double d = line.Samples[line.Index];   // read, then write and advance
//
// Reserve allocates (set-up thread); SetLength allocates only beyond the reserve; reading
// and writing are the owner's per-sample loop. Not synchronised.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZReverbDelayLine {
public:
  // Storage for lengths up to `length` (a power of two above it); never shrinks.
  void Reserve(int32_t length);
  // Stores the request; the length becomes max(1, n). Unchanged: false. Otherwise the ring
  // is put in time order (oldest first), grown with zeros or stretched, and true.
  bool SetLength(int32_t n);
  // Zeroes every stored sample; length and index stay.
  void Zero();
  // Puts the ring in time order: the oldest sample first, index 0.
  void Linearize();

  // Reads the sample at the index, writes `value` there and advances the index.
  double Exchange(double value) {
    double* s = Samples.Items();
    const double d = s[Index];
    s[Index] = value;
    if (++Index >= Length) Index = 0;
    return d;
  }

  ZAlignedArray<double> Samples;
  int32_t Length = 0;
  int32_t Requested = 0;
  int32_t Index = 0;
  double Coefficient = 0.0;  // the early diffusers' feedback coefficient

private:
  // Resamples the first `from` samples over `to` (both above 1, different).
  void Stretch(int32_t from, int32_t to);
  void EnsureCount(int32_t count);
};

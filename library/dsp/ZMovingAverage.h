// ZMovingAverage.h
//
// The running mean over the last N samples: a ring of the window's values and their sum
// (in double), so each sample costs one replacement and one addition. Windows of up to
// eight samples live inside the object.
//
//   ZMovingAverage mean;
//   mean.SetLength(0.4 * rate);            // window of 0.4 s, cleared
//   mean.Process(power, power, frames);    // in place: the mean of the last N values
//   mean.Push(block, frames);              // or only push a block into the window
//
// Not synchronised: one window per channel. SetLength allocates when the window outgrows
// its storage (set-up); Reset, Push and Process never allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZMovingAverage {
public:
  ZMovingAverage() = default;
  ~ZMovingAverage() { FreeBuffer(), position_ = 0, sum_ = 0.0; }
  ZMovingAverage(const ZMovingAverage&) = delete;
  ZMovingAverage& operator=(const ZMovingAverage&) = delete;

  // Window of the length truncated toward zero, at least 1. An unchanged length keeps the
  // window; a new one clears it (capacity: the length up to 8, else the next power of two).
  void SetLength(double length);
  // The window length SetLength(length) makes.
  static int32_t WindowLength(double length);
  // Position 0, sum 0, the window's values zeroed.
  void Reset();
  // Pushes a block into the window without output. A block at least as long as the window
  // leaves exactly its last N values in it (the sum recomputed).
  void Push(const float* samples, int32_t count);
  // output[i] = the mean of the last N inputs up to input[i], never below 0 (input and
  // output may be the same buffer).
  void Process(const float* input, float* output, int32_t count);
  // One sample into the window (replacing the oldest); returns the new running sum.
  double Push(float x) {
    float* w = window_.Items();
    sum_ += double(x) - double(w[position_]);
    w[position_] = x;
    if (++position_ == window_.Count()) position_ = 0;
    return sum_;
  }
  // Gives back the window's heap storage (length 0); position and sum stay.
  void FreeBuffer() noexcept { window_.Free(); }

  int32_t GetLength() const { return window_.Count(); }
  int32_t GetCapacity() const { return window_.Capacity(); }
  int32_t GetPosition() const { return position_; }
  double GetSum() const { return sum_; }
  double GetReciprocalLength() const { return reciprocal_; }
  // The running mean: sum x reciprocal length.
  double GetMean() const { return sum_ * reciprocal_; }
  // For owners that make the window read a constant (a reference level).
  void SetSum(double sum) { sum_ = sum; }
  void SetReciprocalLength(double reciprocal) { reciprocal_ = reciprocal; }
  const float* Values() const { return window_.Items(); }

private:
  int32_t position_ = 0;
  double sum_ = 0.0;
  double reciprocal_ = 0.0;
  ZInlineArray<float, 8, ZArrayHeap::kAligned> window_;
};

// ZMovingMaximum.h
//
// The window of a moving maximum: the largest sample over the last `length` samples, kept
// as a ring of values and a deque of candidate indices whose values strictly decrease from
// front to back, so the front is the maximum (amortised constant work per sample). The
// level detector owns one for its sliding hold.
//
//   ZMovingMaximum peak;          // one-sample window
//   peak.SetLength(480, false);   // buffers of 512 entries, window restarted
//   peak.SetLength(480, true);    // same length: only restarts
//   peak.Process(block, frames);  // in place: the maximum of the last 480 inputs
//
// Not synchronised: the owner sizes it during set-up. SetLength allocates when the window
// outgrows its storage; Process never allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZMovingMaximum {
public:
  // The value the running maximum restarts at (-3.4e38 as a float).
  static constexpr float kFloor = -3.4e38f;

  explicit ZMovingMaximum(int32_t length = 1);
  ~ZMovingMaximum();
  ZMovingMaximum(const ZMovingMaximum&) = delete;
  ZMovingMaximum& operator=(const ZMovingMaximum&) = delete;

  // Window of max(length, 1) samples. An unchanged length returns at once unless reset,
  // which restarts the window (write position, values, queue, maximum) in place. A new
  // length resizes both buffers to it (capacity exactly n below 3, else the next power of
  // two; storage kept when the capacity does not change) and restarts the window.
  void SetLength(int32_t length, bool reset);
  // The window length SetLength(length, ...) makes.
  static int32_t WindowLength(int32_t length) { return length < 2 ? 1 : length > (1 << 30) ? (1 << 30) : length; }
  // Frees the value buffer alone: what a detector whose construction failed half-way gives
  // back.
  void ReleasePartial() noexcept;
  // In place: samples[i] becomes the maximum of the last N inputs up to samples[i].
  void Process(float* samples, int32_t count);

  int32_t GetLength() const { return length_; }
  int32_t GetWritePosition() const { return position_; }
  float& RunningMaximum() { return maximum_; }
  float GetRunningMaximum() const { return maximum_; }
  // Entries in the deque, and the ring index of its front entry.
  int32_t GetDequeCount() const { return dequeCount_; }
  int32_t GetDequeHead() const { return dequeHead_; }
  ZAlignedArray<float>& Values() { return values_; }
  ZAlignedArray<int32_t>& Indices() { return indices_; }

private:
  void Restart();

  int32_t length_ = 0;
  int32_t position_ = 0;
  ZAlignedArray<float> values_;
  float maximum_ = kFloor;  // the previous input ("last value")
  int32_t dequeCount_ = 1;
  int32_t dequeHead_ = 0;
  ZAlignedArray<int32_t> indices_;
};

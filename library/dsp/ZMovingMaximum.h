// ZMovingMaximum.h
//
// The window of a moving maximum: the largest sample over the last `length` samples, kept
// as a ring of values and a queue of candidate indices. The level detector owns one and
// sizes it when its window changes; this class manages the window and its storage.
//
//   ZMovingMaximum peak;          // one-sample window
//   peak.SetLength(480, false);   // buffers of 512 entries, running maximum restarted
//   peak.SetLength(480, true);    // same length: only restarts
//
// Not synchronised: the owner sizes it during set-up. SetLength allocates when the window
// outgrows its storage.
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
  // Frees the value buffer alone: what a detector whose construction failed half-way gives
  // back.
  void ReleasePartial() noexcept;

  int32_t GetLength() const { return length_; }
  int32_t GetWritePosition() const { return position_; }
  float& RunningMaximum() { return maximum_; }
  float GetRunningMaximum() const { return maximum_; }
  int32_t GetQueueHead() const { return queueHead_; }
  int32_t GetQueueTail() const { return queueTail_; }
  ZAlignedArray<float>& Values() { return values_; }
  ZAlignedArray<int32_t>& Indices() { return indices_; }

private:
  void Restart();

  int32_t length_ = 0;
  int32_t position_ = 0;
  ZAlignedArray<float> values_;
  float maximum_ = kFloor;
  int32_t queueHead_ = 1;
  int32_t queueTail_ = 0;
  ZAlignedArray<int32_t> indices_;
};

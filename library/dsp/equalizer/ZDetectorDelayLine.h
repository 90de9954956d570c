// ZDetectorDelayLine.h
//
// The delay of one band detector's input: a ring of `length` samples (at least one),
// emptied whenever the length changes.
//
//   ZDetectorDelayLine line;
//   line.SetLength(96);                        // set-up or a filter update
//   line.Process(in, out, n);                  // out = in, 96 samples later
//
// SetLength allocates only when the ring grows beyond its storage; Process never
// allocates. One channel's; not synchronised.
#pragma once

#include <cstdint>
#include <vector>

class ZDetectorDelayLine {
public:
  // False (contents kept) for the current length; otherwise a zeroed ring of
  // max(length, 1) samples, position 0, and true.
  bool SetLength(int32_t length);
  // `in` may be `out`.
  void Process(const float* in, float* out, int32_t count);
  // Storage for rings of up to `length` samples, so that SetLength within it allocates
  // nothing (set-up).
  void Reserve(int32_t length) { data_.reserve(size_t(length > 1 ? length : 1)); }
  int32_t Capacity() const { return int32_t(data_.capacity()); }

  int32_t Length() const { return length_; }
  int32_t RequestedLength() const { return requested_; }
  const std::vector<float>& Data() const { return data_; }

private:
  std::vector<float> data_;
  int32_t length_ = 0;
  int32_t requested_ = 0;
  int32_t position_ = 0;
};

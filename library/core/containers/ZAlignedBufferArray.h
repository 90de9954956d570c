// ZAlignedBufferArray.h
//
// One aligned sample buffer per channel: an array of ZAlignedArray headers with two
// inline, on the C runtime heap. The array owns the buffers' storage.
//
//   ZAlignedBufferArray<float> channels;
//   channels.SetCount(2);             // two empty buffers
//   channels[0].SetCount(512);
//
// Not synchronised; may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <new>

template <class T>
class ZAlignedBufferArray {
public:
  using Buffer = ZAlignedArray<T>;

  ZAlignedBufferArray() = default;
  ~ZAlignedBufferArray() { SetCount(0); }
  ZAlignedBufferArray(const ZAlignedBufferArray&) = delete;
  ZAlignedBufferArray& operator=(const ZAlignedBufferArray&) = delete;

  int32_t Count() const noexcept { return buffers_.Count(); }
  int32_t Capacity() const noexcept { return buffers_.Capacity(); }
  Buffer& operator[](int32_t i) noexcept { return buffers_[i]; }
  const Buffer& operator[](int32_t i) const noexcept { return buffers_[i]; }

  // Growing appends empty buffers; shrinking frees the storage of every removed buffer.
  // The capacity follows the rounded size of n.
  void SetCount(int32_t n) {
    if (n < 0) n = 0;
    int32_t target = ZArrayStorage::ShrinkTarget(n, buffers_.Capacity(), decltype(buffers_)::kThreshold);
    if (n > buffers_.Count()) {
      if (buffers_.Capacity() < target) buffers_.SetCapacity(target);
      while (buffers_.Count() < n) buffers_.Emplace();
      return;
    }
    while (buffers_.Count() > n) {
      buffers_[buffers_.Count() - 1].Free();
      buffers_.RemoveAt(buffers_.Count() - 1);
    }
    if (target != buffers_.Capacity()) buffers_.SetCapacity(target);
  }

  // Storage for exactly n buffers; buffers beyond n must have been removed first.
  void SetCapacity(int32_t n) {
    if (n < buffers_.Count()) SetCount(n);
    buffers_.SetCapacity(n);
  }

private:
  ZInlineArray<Buffer, 2, ZArrayHeap::kMalloc> buffers_;
};

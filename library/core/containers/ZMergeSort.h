// ZMergeSort.h
//
// The stable bottom-up merge sort behind every framework sort. Elements are moved as raw
// bytes. Scratch of up to 4 KiB lives on the stack; larger scratch is borrowed from the
// scratch-buffer pool, so the sort is safe on the small stacks of host GUI and audio
// threads and, once the pool holds a block of the size, does not allocate.
//
//   // rightFirst(left, right): true when the right element must go before the left one.
//   ZMergeSort(values, count, [](double l, double r) { return l - r > 1e-10; });
//
// The comparison must not throw; if it does, the array still holds every element once.
#pragma once

#include "library/core/containers/ZTempBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

inline constexpr size_t kMergeSortStackBytes = 4096;

namespace zmergesort_detail {

// Runs the passes between `items` and `scratch`; returns the buffer holding the result.
template <class T, class RightFirst>
T* Passes(T* items, T* scratch, int32_t count, RightFirst& rightFirst, T*& current) {
  T* from = items;
  T* to = scratch;
  for (int64_t width = 1; width < count; width *= 2) {
    for (int64_t start = 0; start < count; start += 2 * width) {
      int64_t mid = start + width < count ? start + width : count;
      int64_t stop = start + 2 * width < count ? start + 2 * width : count;
      int64_t i = start, j = mid, k = start;
      while (i < mid && j < stop) {
        const T* take = rightFirst(from[i], from[j]) ? &from[j++] : &from[i++];
        std::memcpy(static_cast<void*>(to + k++), take, sizeof(T));
      }
      if (i < mid) std::memcpy(static_cast<void*>(to + k), from + i, size_t(mid - i) * sizeof(T));
      if (j < stop) std::memcpy(static_cast<void*>(to + k), from + j, size_t(stop - j) * sizeof(T));
    }
    T* swap = from;
    from = to;
    to = swap;
    current = from;
  }
  return from;
}

} // namespace zmergesort_detail

template <class T, class RightFirst>
void ZMergeSort(T* items, int32_t count, RightFirst rightFirst) {
  static_assert(alignof(T) <= 16, "scratch alignment");
  if (count < 2) return;
  const size_t bytes = size_t(count) * sizeof(T);
  alignas(16) unsigned char local[kMergeSortStackBytes];
  ZTempBuffer pooled;
  void* heap = nullptr;
  void* scratch = local;
  if (bytes > kMergeSortStackBytes) {
    if (bytes <= size_t(INT32_MAX)) {
      scratch = pooled.Acquire(int32_t(bytes))->data;
    } else {
      heap = std::malloc(bytes);
      if (!heap) throw std::bad_alloc();
      scratch = heap;
    }
  }
  T* current = items;
  try {
    T* sorted = zmergesort_detail::Passes(items, static_cast<T*>(scratch), count, rightFirst, current);
    if (sorted != items) std::memcpy(static_cast<void*>(items), sorted, bytes);
  } catch (...) {
    // The last complete pass holds every element once.
    if (current != items) std::memcpy(static_cast<void*>(items), current, bytes);
    std::free(heap);
    throw;
  }
  std::free(heap);
}

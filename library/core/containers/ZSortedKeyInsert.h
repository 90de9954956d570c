// ZSortedKeyInsert.h
//
// Inserting a pointer into an array kept in order of a double key (graph points by
// position): keys within 1e-10 count as equal, and a new element goes before the first
// one whose key is not smaller by more than that. A key at or after the last one is
// appended at once in longer arrays; the place is found by halving there and by a scan in
// arrays of 7 or fewer.
//
//   int32_t at = ZInsertSortedByKey(points, point, [](const Point* p) { return p->x; });
//
// One thread at a time; inserting may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

template <class T, int N, ZArrayHeap H, class Key>
int32_t ZInsertSortedByKey(ZInlineArray<T*, N, H>& array, T* item, Key key) {
  constexpr double kEqual = 1e-10;
  const double k = key(item);
  const int32_t n = array.Count();
  int32_t at = n;
  if (n > 7) {
    if (!(k < key(array[n - 1]) - kEqual)) {
      at = n;
    } else {
      // The first element whose key is not below k by more than kEqual.
      int32_t low = 0, high = n - 1;
      while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (key(array[mid]) < k - kEqual)
          low = mid + 1;
        else
          high = mid;
      }
      at = low;
    }
  } else {
    for (int32_t i = 0; i < n; ++i)
      if (!(key(array[i]) < k - kEqual)) {
        at = i;
        break;
      }
  }
  array.Insert(at, item);
  return at;
}

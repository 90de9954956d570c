// ZPointSort.h
//
// The stable sorts of point lists by X. A point record begins with its X (double) and
// carries a flag byte; a record type used here names them `x` and `flags`. X values
// within 1e-10 count as equal; among those, a point with both of the flag bits 0 and 1
// set goes before one without them, and otherwise the order is kept.
//
//   ZSortPointsByX(pointerList.Items(), pointerList.Count());   // lists of point pointers
//   ZSortRecordsByX(records.Items(), records.Count());          // records stored in place
#pragma once

#include "library/core/containers/ZMergeSort.h"

struct ZPointOrder {
  static constexpr uint8_t kFirstAmongEquals = 0x03;

  template <class P>
  bool operator()(const P& left, const P& right) const {
    double d = left.x - right.x;
    if (d > 1e-10) return true;
    if (d < -1e-10) return false;
    return (right.flags & kFirstAmongEquals) == kFirstAmongEquals &&
           (left.flags & kFirstAmongEquals) != kFirstAmongEquals;
  }
};

template <class P>
void ZSortPointsByX(P** points, int32_t count) {
  ZMergeSort(points, count, [](const P* left, const P* right) { return ZPointOrder()(*left, *right); });
}

template <class R>
void ZSortRecordsByX(R* records, int32_t count) {
  ZMergeSort(records, count, ZPointOrder());
}

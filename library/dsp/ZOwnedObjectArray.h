// ZOwnedObjectArray.h
//
// An owning pointer array (ZOwnedArray) that can also be set to a count: the per-band and
// per-channel DSP objects of crossovers and filters (channel states, FIR filters and
// their state lists) live in one each.
//
//   ZFIRFilterArray filters;
//   filters.SetCount(4, false);     // four new filters
//   filters.SetCount(3, false);     // still four: shrinking was not allowed
//   filters.Truncate(2);            // two left, the others deleted; capacity 2
//
// Truncating to a count at or above the current one changes nothing; below it the
// removed objects are deleted (or only forgotten with keep) and the capacity becomes the
// count up to 2, else the next power of two (freed at 0). Negative counts act as 0.
// Not synchronised; allocates (set-up paths only).
#pragma once

#include "library/core/containers/ZOwnedArray.h"

#include <memory>

template <class T>
class ZOwnedObjectArray : public ZOwnedArray<T> {
public:
  // Appends new default-constructed objects up to `count`; a smaller count truncates
  // (deleting) only when shrinking is allowed.
  void SetCount(int32_t count, bool allowShrinking) {
    if (count < 0) count = 0;
    while (this->Count() < count) {
      auto made = std::make_unique<T>();
      this->Add(made.get());
      made.release();
    }
    if (count < this->Count() && allowShrinking) this->Truncate(count, false);
  }
  // Truncate that ignores counts at or above the current one.
  void Truncate(int32_t count, bool keep = false) {
    if (count >= this->Count()) return;
    ZOwnedArray<T>::Truncate(count, keep);
  }
};

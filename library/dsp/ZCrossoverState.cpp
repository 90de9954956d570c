/*
 * Sizes and zeroes the record grid, moving it between the inline array and the heap. SetBandCount
 * has SetCapacity choose the storage, then clears it and sets the grid width. Records() picks the
 * storage by capacity_, so capacity_ and heap_ must change together.
 */
#include "library/dsp/ZCrossoverState.h"

#include <algorithm>
#include <cstring>
#include <new>

void ZCrossoverState::SetCapacity(int32_t records) {
  if (records < 0) records = 0;
  if (records == capacity_) return;
  ZCrossoverStateRecord* old = Records();
  const int32_t keep = std::min(std::min(count_, capacity_), records);
  if (records > kInlineRecords) {
    auto* block = static_cast<ZCrossoverStateRecord*>(
        ::operator new(size_t(records) * sizeof(ZCrossoverStateRecord), std::align_val_t(32)));
    std::memcpy(static_cast<void*>(block), old, size_t(keep) * sizeof(ZCrossoverStateRecord));
    std::memset(static_cast<void*>(block + keep), 0, size_t(records - keep) * sizeof(ZCrossoverStateRecord));
    if (heap_) ::operator delete(heap_, std::align_val_t(32));
    heap_ = block;
  } else if (heap_) {
    std::memcpy(static_cast<void*>(inline_), heap_, size_t(keep) * sizeof(ZCrossoverStateRecord));
    ::operator delete(heap_, std::align_val_t(32));
    heap_ = nullptr;
  }
  capacity_ = records;
  count_ = std::min(count_, records);
}

void ZCrossoverState::SetBandCount(int32_t n) {
  n = std::clamp(n, 0, kMaxBands);
  // The count is tested too, because SetCapacity can cut count_ while gridBands_ stays the same.
  if (n == gridBands_ && count_ == 4 * n * n) return;
  const int32_t count = 4 * n * n;
  int32_t capacity = count;
  if (count > kInlineRecords) {
    // Seven bands need 196 records and get 256.
    capacity = 1;
    while (capacity < count) capacity <<= 1;
  }
  SetCapacity(capacity);
  // SetCapacity keeps old records, but their numbers depend on the band count: band 1 starts at
  // record 8 for two bands, at 12 for three.
  std::memset(static_cast<void*>(Records()), 0, size_t(capacity_) * sizeof(ZCrossoverStateRecord));
  count_ = count;
  gridBands_ = n;
}

void ZCrossoverState::Clear() noexcept {
  if (heap_) ::operator delete(heap_, std::align_val_t(32));
  heap_ = nullptr;
  std::memset(static_cast<void*>(inline_), 0, sizeof(inline_));
  capacity_ = 0;
  count_ = 0;
  gridBands_ = 0;
}

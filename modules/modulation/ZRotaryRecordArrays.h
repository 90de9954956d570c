// ZRotaryRecordArrays.h
//
// A pair of record arrays of the rotary speaker, each with room for 144 records inside
// the object (the per-channel state records of its band filters). Clearing zeroes every
// record in use, frees heap storage (capacity above 144) and leaves both arrays empty,
// the second first; destruction clears.
//
//   ZRotaryRecordArrays<ZCrossoverStateRecord> states;
//   states.First.SetCount(48);                // zeroed, inside the object
//   states.Clear();
//
// Set-up thread; not synchronised.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class Record>
struct ZRotaryRecordArrays {
  static_assert(std::is_trivially_copyable_v<Record>, "records are cleared bytewise");
  static constexpr int32_t kInline = 144;
  using Array = ZInlineArray<Record, kInline, ZArrayHeap::kAligned>;

  ZRotaryRecordArrays() = default;
  ~ZRotaryRecordArrays() { Clear(); }
  ZRotaryRecordArrays(const ZRotaryRecordArrays&) = delete;
  ZRotaryRecordArrays& operator=(const ZRotaryRecordArrays&) = delete;

  void Clear() noexcept {
    ClearArray(Second);
    ClearArray(First);
  }

  Array First;
  Array Second;

private:
  static void ClearArray(Array& array) noexcept {
    if (array.Count() > 0) std::memset(static_cast<void*>(array.Items()), 0, sizeof(Record) * size_t(array.Count()));
    array.Free();
  }
};

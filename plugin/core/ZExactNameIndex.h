// ZExactNameIndex.h
//
// A byte-exact index from 8-bit names to table positions: open addressing with linear
// probing over a power-of-two slot array at most half full, keyed by a hash that reads
// eight bytes at a time. Each name is copied into one record beside its position, so a
// lookup touches the small slot array and one record. The parameter table keeps it beside
// its name-hash index so that exact lookups need not run the byte-serial name hash; it
// records, for every distinct name, the answer that index gives, so both find the same
// entry.
//
//   ZExactNameIndex index;
//   index.Reserve(count);
//   if (index.Find(name, length) < 0) index.Insert(name, length, position);
//   int32_t at = index.Find(probe, probeLength);   // -1 when absent
//
// Not synchronised. Reserve and Insert allocate; Find never does.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZExactNameIndex {
public:
  ZExactNameIndex() = default;
  ZExactNameIndex(const ZExactNameIndex&) = delete;
  ZExactNameIndex& operator=(const ZExactNameIndex&) = delete;

  bool IsEmpty() const { return count_ == 0; }
  int32_t Count() const { return count_; }

  // Empties the index and sizes it for `n` names without growing.
  void Reserve(int32_t n);
  // Adds `name` (`length` bytes) with `position`; the caller adds each distinct name once.
  // Grows the slots when they would be more than half full.
  void Insert(const char* name, int32_t length, int32_t position);
  // The position of the name whose `length` bytes equal `name`'s, or -1.
  int32_t Find(const char* name, int32_t length) const;
  // Frees the slots and records.
  void Clear();

private:
  struct Slot {
    uint32_t check;   // the hash's high half
    uint32_t record;  // the record's offset in records_; 0: an empty slot
  };

  void Resize(int32_t slots);
  void Place(Slot slot, uint64_t hash);

  ZInlineArray<Slot, 0> slots_;
  // After 8 unused bytes, one record per name, each at a multiple of 8: the position and
  // the length (int32 each), then the bytes.
  ZInlineArray<char, 0> records_;
  uint32_t mask_ = 0;
  int32_t count_ = 0;
};

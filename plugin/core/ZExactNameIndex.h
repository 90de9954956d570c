// ZExactNameIndex.h
//
// A byte-exact index from 8-bit names to table positions: open addressing with linear
// probing over a power-of-two slot array at most half full, keyed by a hash that reads
// eight bytes at a time. Each name is copied into one record beside its position, so a
// lookup touches the small slot array and one record. Names are looked up in their
// padded form: whole 8-byte words with zeros after the last byte, so that hashing and
// comparing read the same aligned words the caller has just written (a read across two
// of those stores would wait for both to reach the cache). The parameter table keeps it beside
// its name-hash index so that exact lookups need not run the byte-serial name hash; it
// records, for every distinct name, the answer that index gives, so both find the same
// entry.
//
//   ZExactNameIndex index;
//   index.Reserve(count);
//   index.Add(name, length, position);                    // kept when the name is new
//   const uint64_t hash = ZExactNameIndex::Hash(padded, length);
//   int32_t at = index.Find(padded, length, hash);         // -1 when absent
//
// Not synchronised. Reserve and Add allocate; Hash and Find never do.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <atomic>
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
  // The number of 8-byte words of the padded form of a name of `length` bytes.
  static int32_t PaddedWords(int32_t length) { return length / 8 + (length % 8 != 0); }
  // The hash of a padded name: `length` bytes, then zeros up to PaddedWords(length)
  // words.
  static uint64_t Hash(const char* padded, int32_t length);

  // Adds `name` (`length` bytes, any alignment) with `position` unless the index already
  // holds that name; true when added. Grows the slots when they would be more than half
  // full.
  bool Add(const char* name, int32_t length, int32_t position);
  // The position of the name whose bytes equal the padded `length` bytes at `padded`
  // (hash: Hash(padded, length)), or -1.
  int32_t Find(const char* padded, int32_t length, uint64_t hash) const;
  // Starts loading the slot where a lookup of `hash` begins; any thread, at any time
  // (it reads only copies of the slot array's address and mask kept for that, and a
  // prefetch never faults), so a caller can call it before taking the lock that
  // guards Find.
  void Prefetch(uint64_t hash) const {
    const uintptr_t base = slotsHint_.load(std::memory_order_relaxed);
    if (!base) return;
    const uint32_t mask = maskHint_.load(std::memory_order_relaxed);
    __builtin_prefetch(reinterpret_cast<const void*>(base + sizeof(Slot) * (uint32_t(hash) & mask)));
  }
  // Frees the slots and records.
  void Clear();

private:
  struct Slot {
    uint32_t check;   // the hash's high half
    uint32_t record;  // the record's offset in records_; 0: an empty slot
  };

  void Resize(int32_t slots);
  void Place(Slot slot, uint64_t hash);
  void PublishHint();

  ZInlineArray<Slot, 0> slots_;
  // After 8 unused bytes, one record per name, each at a multiple of 8: the position and
  // the length (int32 each), then the name in its padded form.
  ZInlineArray<char, 0> records_;
  uint32_t mask_ = 0;
  int32_t count_ = 0;
  // The slot array's address and mask for Prefetch.
  std::atomic<uintptr_t> slotsHint_{0};
  std::atomic<uint32_t> maskHint_{0};
};

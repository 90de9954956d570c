/*
 * Builds and grows the arrays that lock-free lookups search while a single writer changes them.
 * Reserve makes the version odd and empties or replaces the arrays, Add appends a record and then
 * links it from a slot, and Publish makes the version even again. Add does not change the version
 * once the arrays exist, so it belongs between Reserve or Invalidate and Publish.
 */
#include "plugin/core/ZExactNameIndex.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Release: a reader that reads the word sees the odd version stored before it.
inline void StoreShared(uint64_t* p, uint64_t v) { std::atomic_ref<uint64_t>(*p).store(v, std::memory_order_release); }

constexpr uint64_t kMaxSlots = uint64_t(1) << 30;

// A quarter full at most: about a third as many lookups walk on past their first slot
// (a mispredicted branch each) as at half full, for 8 more bytes per name.
uint64_t SlotsFor(int64_t n) {
  // For 100 names the slots double from 8 until they reach 400, giving 512.
  uint64_t slots = 8;
  while (int64_t(slots) < 4 * n && slots < kMaxSlots) slots <<= 1;
  return slots;
}

} // namespace

ZExactNameIndex::ZExactNameIndex() = default;
ZExactNameIndex::~ZExactNameIndex() = default;

uint64_t* ZExactNameIndex::NewArray(uint64_t words, uint64_t first) {
  // The zeroed words make every slot empty. Ownership stays in arrays_ until destruction, since a
  // reader may still be walking an array that has been replaced.
  arrays_.emplace_back(new uint64_t[words]());
  uint64_t* array = arrays_.back().get();
  array[0] = first;
  return array;
}

void ZExactNameIndex::Invalidate() {
  const uint64_t version = version_.load(std::memory_order_relaxed);
  // A second increment would make the version even and so publish a half-written index.
  if (version & 1) return;
  version_.store(version + 1, std::memory_order_relaxed);
}

void ZExactNameIndex::Publish() {
  const uint64_t version = version_.load(std::memory_order_relaxed);
  if (version & 1) version_.store(version + 1, std::memory_order_release);
}

void ZExactNameIndex::Reserve(int32_t n, int64_t bytes) {
  Invalidate();
  const uint64_t slots = SlotsFor(n);
  uint64_t* array = slots_.load(std::memory_order_relaxed);
  if (array && array[0] + 1 >= slots) {
    for (uint64_t i = 1; i <= array[0] + 1; ++i) StoreShared(array + i, 0);
  } else {
    const uint64_t grown = array ? std::max(slots, 2 * (array[0] + 1)) : slots;
    slots_.store(NewArray(grown + 1, grown - 1), std::memory_order_release);
  }
  // A name takes a word for its position and length and at most bytes / 8 + 1 words.
  const uint64_t words = 1 + 2 * uint64_t(std::max(n, 0)) + uint64_t(std::max<int64_t>(bytes, 0)) / 8;
  const uint64_t* records = records_.load(std::memory_order_relaxed);
  if (!records || records[0] < words) {
    const uint64_t capacity = records ? std::max(words, 2 * records[0]) : words;
    records_.store(NewArray(capacity, capacity), std::memory_order_release);
  }
  // Word 0 holds the capacity, so no record has offset 0, which is what lets 0 mark an empty slot.
  used_ = 1;
  count_ = 0;
}

bool ZExactNameIndex::Add(const char* name, int32_t length, int32_t position) {
  if (length < 0) throw std::bad_alloc();
  if (!slots_.load(std::memory_order_relaxed)) Reserve(1, length);
  const uint64_t words = uint64_t(PaddedWords(length));
  uint64_t* records = records_.load(std::memory_order_relaxed);
  const uint64_t end = used_ + 1 + words;
  // A slot keeps the record's offset in its low 32 bits.
  if (end > UINT32_MAX) throw std::bad_alloc();
  if (end > records[0]) {
    const uint64_t capacity = std::max(end, 2 * records[0]);
    uint64_t* grown = NewArray(capacity, capacity);
    std::memcpy(grown + 1, records + 1, sizeof(uint64_t) * (used_ - 1));
    records_.store(grown, std::memory_order_release);
    records = grown;
  }
  uint64_t* record = records + used_;
  // The record is written past used_ before the duplicate check because Search needs the padded
  // name. For a duplicate, used_ stays put and the next Add overwrites the record.
  StoreShared(record, uint64_t(uint32_t(position)) | uint64_t(uint32_t(length)) << 32);
  for (uint64_t k = 0; k < words; ++k) {
    uint64_t word = 0;
    // A 10-byte name copies 8 bytes, then 2, leaving the other six bytes zero.
    std::memcpy(&word, name + 8 * k, size_t(std::min<int64_t>(8, int64_t(length) - int64_t(8 * k))));
    StoreShared(record + 1 + k, word);
  }
  const char* padded = reinterpret_cast<const char*>(record + 1);
  const uint64_t hash = Hash(padded, length);
  if (Search(padded, length, hash) >= 0) return false;
  const uint64_t slots = slots_.load(std::memory_order_relaxed)[0] + 1;
  // With 8 slots, the fifth name doubles them to 16. Place relies on this, as its probe ends only
  // at an empty slot.
  if (2 * (uint64_t(count_) + 1) > slots) Resize(2 * slots);
  Place(uint64_t(uint32_t(hash >> 32)) << 32 | used_, hash);
  used_ = end;
  ++count_;
  return true;
}

void ZExactNameIndex::Resize(uint64_t slots) {
  const uint64_t* old = slots_.load(std::memory_order_relaxed);
  slots_.store(NewArray(slots + 1, slots - 1), std::memory_order_release);
  const uint64_t* records = records_.load(std::memory_order_relaxed);
  for (uint64_t i = 1; i <= old[0] + 1; ++i) {
    const uint64_t slot = old[i];
    if (!uint32_t(slot)) continue;
    const uint64_t* record = records + uint32_t(slot);
    // The slot holds only the hash's high half, while its place depends on the low bits, so the
    // name is hashed again.
    Place(slot, Hash(reinterpret_cast<const char*>(record + 1), int32_t(record[0] >> 32)));
  }
}

void ZExactNameIndex::Place(uint64_t slot, uint64_t hash) {
  uint64_t* slots = slots_.load(std::memory_order_relaxed);
  const uint64_t mask = slots[0];
  uint64_t i = hash & mask;
  while (uint32_t(slots[1 + i])) i = (i + 1) & mask;
  StoreShared(slots + 1 + i, slot);
}

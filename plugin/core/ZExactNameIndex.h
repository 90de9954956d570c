// ZExactNameIndex.h
//
// A byte-exact index from 8-bit names to table positions: open addressing with linear
// probing over a power-of-two slot array, at most a quarter full after Reserve (short
// walks keep a lookup's branches predictable) and half full when Add grows it, keyed by
// a hash that reads eight bytes at a time. Each name is copied into one record beside
// its position, so a lookup touches the small slot array and one record. Names are
// looked up in their padded form: whole 8-byte words with zeros after the last byte, so
// that hashing and comparing read the same aligned words the caller has just written (a
// read across two of those stores would wait for both to reach the cache). The parameter table keeps it
// beside its name-hash index so that exact lookups need not run the byte-serial name
// hash; it records, for every distinct name, the answer that index gives, so both find
// the same entry.
//
//   ZExactNameIndex index;                                 // writer: under the owner's lock
//   index.Reserve(count, totalBytes);
//   index.Add(name, length, position);                     // kept when the name is new
//   index.Publish();
//   const uint64_t hash = ZExactNameIndex::Hash(padded, length);
//   int32_t at = index.Find(padded, length, hash);         // any thread
//   if (at == ZExactNameIndex::kUnknown) { ... }           // ask under the lock
//
// Readers take no lock: a version, odd while the index is invalid or being written,
// frames every Find, which answers kUnknown unless the same even version stood before
// and after it (a sequence lock; the writer stores its words with release, readers read
// them with acquire, which orders them without fences). Slot and record arrays are
// therefore never freed before the index: a rebuild reuses them, and when it needs more
// room the old ones stay until destruction (each replacement at least doubles, so they
// hold less than the current ones).
// Invalidate, Reserve, Add and Publish belong to one writer at a time; Reserve and Add
// allocate; Hash and Find never do.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class ZExactNameIndex {
public:
  // Find's answer when the index is not published or changed during the lookup.
  static constexpr int32_t kUnknown = -2;

  ZExactNameIndex();
  ~ZExactNameIndex();
  ZExactNameIndex(const ZExactNameIndex&) = delete;
  ZExactNameIndex& operator=(const ZExactNameIndex&) = delete;

  int32_t Count() const { return count_; }
  // Whether Find can answer: published and not invalidated since.
  bool IsPublished() const { return (version_.load(std::memory_order_acquire) & 1) == 0; }

  // Makes Find answer kUnknown from here on until the next Publish. Keeps the memory.
  void Invalidate();
  // Invalidates and empties the index, sized for `n` names of `bytes` bytes in all
  // without growing.
  void Reserve(int32_t n, int64_t bytes);
  // Adds `name` (`length` bytes, any alignment) with `position` unless the index already
  // holds that name; true when added. Grows when it would be more than half full.
  bool Add(const char* name, int32_t length, int32_t position);
  // Lets Find answer from what was added since Reserve.
  void Publish();

  // The number of 8-byte words of the padded form of a name of `length` bytes.
  static int32_t PaddedWords(int32_t length) { return int32_t((uint32_t(length) + 7) / 8); }
  // The hash of a padded name: `length` bytes, then zeros up to PaddedWords(length)
  // words; also HashStep over those words from HashStart, then HashFinish, for a caller
  // that has them in registers. Each word is multiplied apart from the running value, so
  // only an add and a rotate per word wait on it; the final mix, one full 64-bit product
  // folded in half, spreads every bit into both halves (slot and check) in a single
  // multiply's time.
  static uint64_t HashStart(int32_t length) { return uint64_t(uint32_t(length)) * 0xD6E8FEB86659FD93ull; }
  static uint64_t HashStep(uint64_t h, uint64_t word) { return std::rotl(h + word * 0x9E3779B97F4A7C15ull, 27); }
  static uint64_t HashFinish(uint64_t h) {
    const unsigned __int128 product = static_cast<unsigned __int128>(h) * 0xC4CEB9FE1A85EC53ull;
    return uint64_t(product) ^ uint64_t(product >> 64);
  }
  static uint64_t Hash(const char* padded, int32_t length) {
    uint64_t h = HashStart(length);
    const int32_t words = PaddedWords(length);
    for (int32_t i = 0; i < words; ++i) h = HashStep(h, Word(padded + 8 * i));
    return HashFinish(h);
  }

  // The position of the name whose bytes equal the padded `length` bytes at `padded`
  // (hash: Hash(padded, length)), -1 when absent, or kUnknown (see IsPublished). Any
  // thread, at any time.
  int32_t Find(const char* padded, int32_t length, uint64_t hash) const {
    const uint64_t version = version_.load(std::memory_order_acquire);
    if (version & 1) return kUnknown;
    // The words are read with acquire, so the version's second read comes after them,
    // and a word a writer stored (with release) after moving the version on shows the
    // moved version there.
    const int32_t at = Search(padded, length, hash);
    return version_.load(std::memory_order_relaxed) == version ? at : kUnknown;
  }

private:
  static uint64_t Word(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // The words a reader may meet while the writer changes them (plain moves on x86).
  static uint64_t LoadShared(const uint64_t* p) {
    return std::atomic_ref<uint64_t>(*const_cast<uint64_t*>(p)).load(std::memory_order_acquire);
  }

  // Slot words: the hash's high half over the record's word offset (0: empty), after a
  // first word holding the mask. Record words: the capacity in words, then per name the
  // position and length (low and high half of one word) and the padded name.
  int32_t Search(const char* padded, int32_t length, uint64_t hash) const {
    const uint64_t* slots = slots_.load(std::memory_order_acquire);
    const uint64_t* records = records_.load(std::memory_order_acquire);
    if (!slots) return -1;
    // Both arrays may be from different rebuilds when a writer is at work: every read
    // stays inside them, and the version check drops the answer.
    const uint64_t mask = slots[0];
    const uint64_t capacity = records[0];
    const uint64_t words = uint64_t(PaddedWords(length));
    const uint32_t check = uint32_t(hash >> 32);
    uint64_t i = hash & mask;
    for (uint64_t step = 0; step <= mask; ++step, i = (i + 1) & mask) {
      const uint64_t slot = LoadShared(slots + 1 + i);
      const uint64_t at = uint32_t(slot);
      if (at == 0) return -1;
      if (uint32_t(slot >> 32) != check || at + words >= capacity) continue;
      const uint64_t head = LoadShared(records + at);
      if (uint32_t(head >> 32) != uint32_t(length)) continue;
      uint64_t difference = 0;
      for (uint64_t k = 0; k < words; ++k) difference |= LoadShared(records + at + 1 + k) ^ Word(padded + 8 * k);
      if (difference == 0) return int32_t(uint32_t(head));
    }
    return -1;
  }
  void Resize(uint64_t slots);
  void Place(uint64_t slot, uint64_t hash);
  uint64_t* NewArray(uint64_t words, uint64_t first);

  std::atomic<uint64_t> version_{1};
  std::atomic<uint64_t*> slots_{nullptr};
  std::atomic<uint64_t*> records_{nullptr};
  // The writer's own state.
  uint64_t used_ = 1;  // record words in use, the capacity word included
  int32_t count_ = 0;
  std::vector<std::unique_ptr<uint64_t[]>> arrays_;  // every array ever used
};

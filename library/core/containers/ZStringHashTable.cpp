/*
 * Stores text keys in sorted buckets, each with a parallel array of key hashes that narrows a
 * lookup before any text is compared. One pass over a key gives two hashes: the first, masked,
 * picks the bucket, and the second is matched inside it by Locate, which lookup, removal and
 * insertion share. Buckets, hash arrays, mask and count describe one state and have to change
 * together. Unless told to keep entries, the methods run their destructors by hand before the
 * slots are dropped.
 */
#include "library/core/containers/ZStringHashTable.h"

#include "library/core/containers/ZSortedBucket.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZTextCompare.h"

#include <emmintrin.h>

#include <bit>
#include <type_traits>
#include <utility>

namespace {

// The entry comes first and the searched key second; the sorted helpers read the sign in that
// order, so swapping the two would reverse the search.
template <class Entry>
int32_t CompareKey(const Entry& entry, const ZString& key) {
  return CompareTextNoCase(entry.key, key);
}

struct KeyHashes {
  uint32_t bucket;  // ZHashText's
  uint32_t fold;    // over the units CompareTextNoCase folds, up to the first zero unit
};

// Both hashes in one pass. The bucket hash is ZHashUnits with its step written as
// (h << 10) + (h + 1025 c), so that only four operations per unit wait on h; the fold
// hash is a multiplicative chain beside it. Keys that compare equal fold to the same
// units, so they get the same fold hash.
template <class Unit>
KeyHashes HashKeyUnits(const Unit* text, int32_t n) {
  uint32_t h = 0, f = 0;
  int32_t i = 0;
  for (; i < n; ++i) {
    // Going through the unsigned type keeps a Latin-1 0xE9 at 0xE9 where char is signed. Sign
    // extension would give 0xFFFFFFE9 and part the 8-bit form of a text from its UTF-16 form.
    const uint32_t c = uint32_t(static_cast<std::make_unsigned_t<Unit>>(text[i]));
    if (c == 0) break;
    // One unsigned comparison tests both ends of the range: anything below 'A' wraps to a huge
    // value and fails. 'Q' is 81, 81 - 65 = 16 is within 25, so it becomes 113, 'q'.
    const uint32_t lower = c - 'A' <= uint32_t('Z' - 'A') ? c + 32 : c;
    h = (h << 10) + (h + lower * 1025u);
    h ^= h >> 6;
    uint32_t folded = lower;
    if (c >= 0xC0) {
      folded = RemoveAccent(char16_t(c));
      if (folded - 'A' <= uint32_t('Z' - 'A')) folded += 32;
    }
    f = (f + folded) * 0x9E3779B1u;
  }
  // A zero unit ends the compared text; the bucket hash takes every unit.
  for (; i < n; ++i) {
    uint32_t c = uint32_t(static_cast<std::make_unsigned_t<Unit>>(text[i]));
    if (c - 'A' <= uint32_t('Z' - 'A')) c += 32;
    h = (h << 10) + (h + c * 1025u);
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return {h, f ^ (f >> 16)};
}

KeyHashes HashKey(const ZString& key) {
  return key.IsAnsi() ? HashKeyUnits(key.AnsiText(), key.Length()) : HashKeyUnits(key.WideText(), key.Length());
}

} // namespace

template <class V>
ZStringHashTable<V>::~ZStringHashTable() {
  Clear(false, true);
}

template <class V>
int32_t ZStringHashTable<V>::BucketOf(const ZString& key) const {
  // Insert places entries by this value while Find and Remove use the bucket hash from HashKey, so
  // ZHashText and HashKeyUnits must agree for every key or stored entries could not be found.
  return int32_t(ZHashText(key) & mask_);
}

template <class V>
int32_t ZStringHashTable<V>::Locate(int32_t b, const ZString& key, uint32_t fold) const {
  const Bucket& bucket = buckets_[b];
  const Folds& folds = folds_[b];
  if (folds.repeats) return ZSortedFind(bucket, key, CompareKey<Entry>);
  // Without equal keys in the bucket, the one entry that compares equal is the one the
  // sorted search would find.
  const uint32_t* hashes = folds.hashes.Items();
  const int32_t n = folds.hashes.Count();
  const __m128i want = _mm_set1_epi32(int32_t(fold));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hashes + i));
    // The mask has one bit per matching lane, and m &= m - 1 clears the lowest after each try.
    // Matches in lanes 1 and 3 give binary 1010, so entries i + 1 and i + 3 are compared. The text
    // comparison is still needed because different keys can share a hash.
    for (unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, want)))); m; m &= m - 1) {
      const int32_t k = i + std::countr_zero(m);
      if (CompareKey(bucket[k], key) == 0) return k;
    }
  }
  for (; i < n; ++i) {
    if (hashes[i] == fold && CompareKey(bucket[i], key) == 0) return i;
  }
  return -1;
}

template <class V>
V* ZStringHashTable<V>::Find(const ZString& key) {
  if (buckets_.Count() == 0) return nullptr;
  const KeyHashes hashes = HashKey(key);
  const int32_t b = int32_t(hashes.bucket & mask_);
  const int32_t at = Locate(b, key, hashes.fold);
  return at < 0 ? nullptr : &buckets_[b][at].value;
}

template <class V>
int32_t ZStringHashTable<V>::Insert(const ZString& key, const V& value) {
  // The buckets must exist before BucketOf runs: with the mask still 0 it would send every key to
  // bucket 0.
  if (buckets_.Count() == 0) CreateBuckets();
  return InsertIntoBucket(BucketOf(key), key, value);
}

template <class V>
int32_t ZStringHashTable<V>::InsertIntoBucket(int32_t bucket, const ZString& key, const V& value) {
  if (buckets_.Count() == 0) CreateBuckets();
  const int32_t b = int32_t(uint32_t(bucket) & mask_);
  Bucket& into = buckets_[b];
  Folds& folds = folds_[b];
  const uint32_t fold = HashKey(key).fold;
  // Looked up before the insertion, since afterwards the new entry would match itself. The flag is
  // set only once the entry is in, so a failed insertion leaves it alone.
  const bool repeat = !folds.repeats && Locate(b, key, fold) >= 0;
  const int32_t at = ZSortedInsertIndex(into, key, CompareKey<Entry>);
  folds.hashes.Insert(at, fold);
  try {
    into.EmplaceAt(at, Entry{key, value});  // braces: clang 14 has no parenthesised aggregate init
  } catch (...) {
    // Takes the hash back out so that both arrays stay index for index.
    folds.hashes.RemoveAt(at);
    throw;
  }
  if (repeat) folds.repeats = true;
  ++count_;
  return at;
}

template <class V>
bool ZStringHashTable<V>::Remove(const ZString& key, V* taken) {
  if (buckets_.Count() == 0) return false;
  const KeyHashes hashes = HashKey(key);
  const int32_t b = int32_t(hashes.bucket & mask_);
  const int32_t at = Locate(b, key, hashes.fold);
  if (at < 0) return false;
  Bucket& bucket = buckets_[b];
  Entry& entry = bucket[at];
  *taken = std::move(entry.value);
  entry.~Entry();
  bucket.RemoveAt(at, true);
  Folds& folds = folds_[b];
  folds.hashes.RemoveAt(at, true);
  // Removing one of two equal entries does not clear the flag, as finding out whether other pairs
  // remain would take a scan. A stale flag only sends lookups through the sorted search.
  if (bucket.IsEmpty()) folds.repeats = false;
  --count_;
  return true;
}

template <class V>
void ZStringHashTable<V>::DestroyEntries(Bucket& bucket) {
  for (Entry& entry : bucket) entry.~Entry();
}

template <class V>
void ZStringHashTable<V>::FreeFolds(int32_t from) {
  while (folds_.Count() > from) {
    folds_[folds_.Count() - 1].~Folds();
    folds_.RemoveAt(folds_.Count() - 1);
  }
  if (from == 0) folds_.Free();
}

template <class V>
void ZStringHashTable<V>::Clear(bool keepEntries, bool releaseStorage) {
  for (Bucket& bucket : buckets_) {
    if (!keepEntries) DestroyEntries(bucket);
    // Frees the bucket's block also with keepEntries: the bucket array forgets it.
    bucket.~Bucket();
  }
  if (releaseStorage) buckets_.Free();
  else buckets_.Forget();
  FreeFolds(0);
  mask_ = 0;
  count_ = 0;
}

template <class V>
void ZStringHashTable<V>::ClearBucket(int32_t bucket, bool keep, bool releaseStorage, void (*destroy)(V&)) {
  if (bucket < 0 || bucket >= buckets_.Count()) return;
  Bucket& entries = buckets_[bucket];
  if (!keep) {
    for (Entry& entry : entries) {
      entry.key.~ZString();
      if (destroy) destroy(entry.value);
      entry.value.~V();
    }
  }
  // Counted before the storage is let go, while the bucket still knows its length.
  count_ -= entries.Count();
  if (releaseStorage) entries.Free();
  else entries.Forget();
  folds_[bucket].hashes.Free();
  folds_[bucket].repeats = false;
}

template <class V>
void ZStringHashTable<V>::ReserveBuckets(int32_t n) {
  int32_t target = 1;
  while (target < n && target < (1 << 24)) target <<= 1;
  if (target == buckets_.Count()) return;
  ZInlineArray<Bucket, 0, ZArrayHeap::kMalloc> old(std::move(buckets_));
  buckets_.SetCapacity(target);
  while (buckets_.Count() < target) buckets_.Emplace();
  FreeFolds(0);
  folds_.SetCapacity(target);
  while (folds_.Count() < target) folds_.Emplace();
  // The new mask has to be in place before entries are placed again. The count restarts at 0
  // because InsertIntoBucket adds each entry back, rebuilding hashes and repeat flags as well.
  mask_ = uint32_t(target - 1);
  count_ = 0;
  for (Bucket& bucket : old) {
    for (Entry& entry : bucket) InsertIntoBucket(BucketOf(entry.key), entry.key, entry.value);
    DestroyEntries(bucket);
    bucket.~Bucket();
  }
}

template <class V>
void ZStringHashTable<V>::TruncateBuckets(int32_t start, bool keep) {
  if (start < 0) start = 0;
  if (start > buckets_.Count()) return;
  while (buckets_.Count() > start) {
    Bucket& bucket = buckets_[buckets_.Count() - 1];
    count_ -= bucket.Count();
    if (!keep) {
      DestroyEntries(bucket);
      bucket.~Bucket();
    }
    buckets_.RemoveAt(buckets_.Count() - 1);
  }
  FreeFolds(start);
  // The mask must be a power of two less one and stay inside the remaining buckets, so the largest
  // power not above start is used: 5 buckets give reach 4 and mask 3.
  uint32_t reach = 1;
  while (reach * 2 <= uint32_t(start)) reach *= 2;
  mask_ = start == 0 ? 0 : reach - 1;
  if (start == 0) count_ = 0;
  ShrinkBuckets();
}

template <class V>
void ZStringHashTable<V>::ShrinkBuckets() {
  const int32_t count = buckets_.Count();
  int32_t target = count;
  if (target > 2) {
    target = 1;
    while (target < count) target <<= 1;
  }
  // Room is compared with the rounded count, so 5 buckets in room for 8 are left alone, while 5 in
  // room for 64 shrink to 8.
  if (target == buckets_.Capacity()) return;
  buckets_.SetCapacity(target);
  folds_.SetCapacity(target);
}

template <class V>
void ZStringHashTable<V>::CreateBuckets() {
  buckets_.SetCapacity(kBuckets);
  while (buckets_.Count() < kBuckets) buckets_.Emplace();
  folds_.SetCapacity(kBuckets);
  while (folds_.Count() < kBuckets) folds_.Emplace();
  mask_ = kBuckets - 1;
}

// The member definitions live in this source file, so these two value types are the ones that
// link. Another one needs a line here and a matching extern declaration in the header.
template class ZStringHashTable<void*>;
template class ZStringHashTable<ZString>;

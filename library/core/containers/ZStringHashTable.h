// ZStringHashTable.h
//
// The storage behind ZStringHashMap and ZStringMap: 32 buckets, created by the first
// insert, each a sorted array of {key, value} entries with four inline. Keys compare
// without regard to case and accents; the bucket is the key's case-insensitive hash AND
// 31. Equal keys may stand side by side: inserting never replaces.
//
// Beside each bucket the table keeps its entries' folded-key hashes (equal keys have equal
// ones), so a lookup compares text only with entries whose hash matches; a bucket that
// holds two equal keys is searched in its sorted order, so the same one of them is found.
//
// Use the typed maps; this class is their common part. Not synchronised; lookups never
// allocate or throw, inserts may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

template <class V>
class ZStringHashTable {
public:
  struct Entry {
    ZString key;
    V value;
  };
  using Bucket = ZInlineArray<Entry, 4, ZArrayHeap::kMalloc>;
  static constexpr int32_t kBuckets = 32;

  ZStringHashTable() = default;
  // Releases the keys (and texts held as values); pointer values are not touched.
  ~ZStringHashTable();
  ZStringHashTable(const ZStringHashTable&) = delete;
  ZStringHashTable& operator=(const ZStringHashTable&) = delete;

  int32_t Count() const { return count_; }
  int32_t BucketCount() const { return buckets_.Count(); }
  int32_t BucketCapacity() const { return buckets_.Capacity(); }
  uint32_t Mask() const { return mask_; }
  const Bucket& GetBucket(int32_t i) const { return buckets_[i]; }
  // The bucket a key belongs to once the buckets exist.
  int32_t BucketOf(const ZString& key) const;

  // The value of an entry whose key equals `key`; null when absent or without buckets.
  V* Find(const ZString& key);
  // Inserts a new entry at its sorted place in the key's bucket, creating the buckets
  // first when there are none; returns its index in the bucket.
  int32_t Insert(const ZString& key, const V& value);
  int32_t InsertIntoBucket(int32_t bucket, const ZString& key, const V& value);
  // Removes one entry with the key: its value is moved to *taken and the bucket shrinks.
  // False (nothing changed) when the key is absent.
  bool Remove(const ZString& key, V* taken);
  // Drops every entry: keys (and texts held as values) are released unless keepEntries;
  // pointer values are never touched. With releaseStorage the bucket array is freed too.
  // Bucket count and element count end at 0.
  void Clear(bool keepEntries, bool releaseStorage);
  // Drops the entries of one bucket; unless keep, each key is released and `destroy` is
  // called on each value. With releaseStorage the bucket's heap storage is freed.
  void ClearBucket(int32_t bucket, bool keep, bool releaseStorage, void (*destroy)(V&));
  // Sizes the bucket array for about n entries: n above 2 rounded up to the next power of
  // two, at least one bucket. Entries already held move to their new buckets.
  void ReserveBuckets(int32_t n);
  // Drops the buckets from `start` on (a negative start counts as 0; one beyond the bucket
  // count changes nothing): unless keep, their keys (and texts held as values) are
  // released and their storage freed; pointer values are never touched. The bucket count
  // becomes start, then ShrinkBuckets runs. Entries of kept buckets are not redistributed:
  // meant for emptying a table (start 0) or cutting an empty one down.
  void TruncateBuckets(int32_t start, bool keep);
  // Gives back bucket-array room beyond the bucket count (rounded up to a power of two
  // above 2); a count of 0 frees the array.
  void ShrinkBuckets();

private:
  // The folded-key hashes of one bucket's entries, in entry order.
  struct Folds {
    ZInlineArray<uint32_t, 4, ZArrayHeap::kMalloc> hashes;
    bool repeats = false;  // two entries compare equal (sticky until the bucket empties)
  };

  void CreateBuckets();
  void DestroyEntries(Bucket& bucket);
  void FreeFolds(int32_t from);
  // The entry of bucket `b` that equals `key` (as the sorted search finds it), or -1.
  int32_t Locate(int32_t b, const ZString& key, uint32_t fold) const;

  ZInlineArray<Bucket, 0, ZArrayHeap::kMalloc> buckets_;
  ZInlineArray<Folds, 0, ZArrayHeap::kMalloc> folds_;  // one per bucket
  uint32_t mask_ = 0;
  int32_t count_ = 0;
};

extern template class ZStringHashTable<void*>;
extern template class ZStringHashTable<ZString>;

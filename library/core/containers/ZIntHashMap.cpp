/*
 * Each key is spread and masked to a bucket index, then searched for or placed in that bucket's
 * sorted entries. The buckets are created by the first insert, and mask_ has to follow their
 * number. Objects are destroyed only through DestroyBucket, which shrinking and clearing share.
 */
#include "library/core/containers/ZIntHashMap.h"

#include "library/core/containers/ZSortedBucket.h"

namespace {

// Compares instead of subtracting, because a difference such as INT32_MIN - 1 would overflow.
int32_t CompareKey(const ZIntHashTable::Entry& entry, int32_t key) {
  return entry.key < key ? -1 : entry.key > key ? 1 : 0;
}

int32_t RoundedBucketCount(int32_t n) {
  if (n <= 2) return n < 0 ? 0 : n;
  if (n > (1 << 30)) n = 1 << 30;
  // Doubles until n is reached, so 5 gives 8; the cap above keeps the last doubling within
  // int32_t.
  int32_t rounded = 1;
  while (rounded < n) rounded <<= 1;
  return rounded;
}

} // namespace

void* ZIntHashTable::Find(int32_t key) const {
  if (buckets_.Count() == 0) return nullptr;
  const Bucket& bucket = buckets_[int32_t(Spread(key) & mask_)];
  int32_t at = ZSortedFind(bucket, key, CompareKey);
  return at < 0 ? nullptr : bucket[at].value;
}

void ZIntHashTable::Insert(int32_t key, void* value) {
  if (buckets_.Count() == 0) SetBucketCount(kBuckets);
  FindInBucket(Entry{key, value});
}

int32_t ZIntHashTable::FindInBucket(const Entry& entry) {
  if (buckets_.Count() == 0) SetBucketCount(kBuckets);
  Bucket& bucket = buckets_[int32_t(Spread(entry.key) & mask_)];
  int32_t at = ZSortedInsertIndex(bucket, entry.key, CompareKey);
  bucket.Insert(at, entry);
  ++count_;
  return at;
}

void ZIntHashTable::DestroyBucket(Bucket& bucket) {
  for (Entry& entry : bucket) {
    void* value = entry.value;
    // The slot is nulled before destroy_ runs, so the entry never points at an object already
    // being destroyed.
    entry.value = nullptr;
    if (value) destroy_(value);
  }
  count_ -= bucket.Count();
  bucket.Free();
}

void ZIntHashTable::SetBucketCount(int32_t n) {
  n = RoundedBucketCount(n);
  while (buckets_.Count() > n) {
    Bucket& last = buckets_[buckets_.Count() - 1];
    DestroyBucket(last);
    buckets_.RemoveAt(buckets_.Count() - 1);
  }
  if (buckets_.Capacity() != n) buckets_.SetCapacity(n);
  while (buckets_.Count() < n) buckets_.Emplace();
  // With no buckets the mask stays 0; lookups test the bucket count first.
  mask_ = n > 0 ? uint32_t(n - 1) : 0;
}

void ZIntHashTable::Clear() {
  for (Bucket& bucket : buckets_) DestroyBucket(bucket);
  buckets_.Free();
  mask_ = 0;
  count_ = 0;
}

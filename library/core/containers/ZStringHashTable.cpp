#include "library/core/containers/ZStringHashTable.h"

#include "library/core/containers/ZSortedBucket.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZTextCompare.h"

#include <type_traits>
#include <utility>

namespace {

template <class Entry>
int32_t CompareKey(const Entry& entry, const ZString& key) {
  return CompareTextNoCase(entry.key, key);
}

} // namespace

template <class V>
ZStringHashTable<V>::~ZStringHashTable() {
  Clear(false, true);
}

template <class V>
int32_t ZStringHashTable<V>::BucketOf(const ZString& key) const {
  return int32_t(ZHashText(key) & mask_);
}

template <class V>
V* ZStringHashTable<V>::Find(const ZString& key) {
  if (buckets_.Count() == 0) return nullptr;
  Bucket& bucket = buckets_[BucketOf(key)];
  int32_t at = ZSortedFind(bucket, key, CompareKey<Entry>);
  return at < 0 ? nullptr : &bucket[at].value;
}

template <class V>
int32_t ZStringHashTable<V>::Insert(const ZString& key, const V& value) {
  if (buckets_.Count() == 0) CreateBuckets();
  return InsertIntoBucket(BucketOf(key), key, value);
}

template <class V>
int32_t ZStringHashTable<V>::InsertIntoBucket(int32_t bucket, const ZString& key, const V& value) {
  if (buckets_.Count() == 0) CreateBuckets();
  Bucket& into = buckets_[int32_t(uint32_t(bucket) & mask_)];
  int32_t at = ZSortedInsertIndex(into, key, CompareKey<Entry>);
  into.EmplaceAt(at, Entry{key, value});  // braces: clang 14 has no parenthesised aggregate init
  ++count_;
  return at;
}

template <class V>
bool ZStringHashTable<V>::Remove(const ZString& key, V* taken) {
  if (buckets_.Count() == 0) return false;
  Bucket& bucket = buckets_[BucketOf(key)];
  int32_t at = ZSortedFind(bucket, key, CompareKey<Entry>);
  if (at < 0) return false;
  Entry& entry = bucket[at];
  *taken = std::move(entry.value);
  entry.~Entry();
  bucket.RemoveAt(at, true);
  --count_;
  return true;
}

template <class V>
void ZStringHashTable<V>::DestroyEntries(Bucket& bucket) {
  for (Entry& entry : bucket) entry.~Entry();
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
  count_ -= entries.Count();
  if (releaseStorage) entries.Free();
  else entries.Forget();
}

template <class V>
void ZStringHashTable<V>::ReserveBuckets(int32_t n) {
  int32_t target = 1;
  while (target < n && target < (1 << 24)) target <<= 1;
  if (target == buckets_.Count()) return;
  ZInlineArray<Bucket, 0, ZArrayHeap::kMalloc> old(std::move(buckets_));
  buckets_.SetCapacity(target);
  while (buckets_.Count() < target) buckets_.Emplace();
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
  if (target == buckets_.Capacity()) return;
  buckets_.SetCapacity(target);
}

template <class V>
void ZStringHashTable<V>::CreateBuckets() {
  buckets_.SetCapacity(kBuckets);
  while (buckets_.Count() < kBuckets) buckets_.Emplace();
  mask_ = kBuckets - 1;
}

template class ZStringHashTable<void*>;
template class ZStringHashTable<ZString>;

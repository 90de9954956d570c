// ZIntHashMap.h
//
// 32-bit integer keys (often an object or literal address used as identity) to owned
// polymorphic objects. 32 buckets are created by the first insert; a key's bucket is
// (key XOR (key >> 7, unsigned)) AND mask, so keys 128 apart spread out. Inserting never
// replaces an entry with an equal key.
//
//   ZIntHashMap<ZCacheEntry> cache;
//   cache.Insert(id, new ZCacheEntry);
//   ZCacheEntry* e = cache.Find(id);
//
// Not synchronised: owners lock. Find never allocates or throws.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>
#include <type_traits>

// The untyped part; ZIntHashMap<T> supplies how an object is destroyed.
class ZIntHashTable {
public:
  struct Entry {
    int32_t key;
    void* value;
  };
  using Bucket = ZInlineArray<Entry, 4, ZArrayHeap::kMalloc>;
  using Destroy = void (*)(void*);
  static constexpr int32_t kBuckets = 32;

  explicit ZIntHashTable(Destroy destroy) : destroy_(destroy) {}
  ~ZIntHashTable() { Clear(); }
  ZIntHashTable(const ZIntHashTable&) = delete;
  ZIntHashTable& operator=(const ZIntHashTable&) = delete;

  static uint32_t Spread(int32_t key) { return uint32_t(key) ^ (uint32_t(key) >> 7); }

  void* Find(int32_t key) const;
  // Adds {key, value}, creating 32 buckets first when there are none.
  void Insert(int32_t key, void* value);
  // Places an entry at its sorted place in its bucket and returns that index.
  int32_t FindInBucket(const Entry& entry);
  // Sets the number of buckets (above 2 rounded up to a power of two). Objects in dropped
  // buckets are destroyed; entries are not redistributed, so change the count only while
  // the map is empty.
  void SetBucketCount(int32_t n);
  // Destroys every object and frees all storage.
  void Clear();

  int32_t Count() const { return count_; }
  int32_t BucketCount() const { return buckets_.Count(); }
  uint32_t Mask() const { return mask_; }
  const Bucket& GetBucket(int32_t i) const { return buckets_[i]; }

private:
  void DestroyBucket(Bucket& bucket);

  ZInlineArray<Bucket, 0, ZArrayHeap::kMalloc> buckets_;
  uint32_t mask_ = 0;
  int32_t count_ = 0;
  Destroy destroy_;
};

template <class T>
class ZIntHashMap : public ZIntHashTable {
  static_assert(std::has_virtual_destructor_v<T>, "objects are destroyed through a base pointer");

public:
  ZIntHashMap() : ZIntHashTable([](void* p) { delete static_cast<T*>(p); }) {}

  T* Find(int32_t key) const { return static_cast<T*>(ZIntHashTable::Find(key)); }
  void Insert(int32_t key, T* value) { ZIntHashTable::Insert(key, value); }
};

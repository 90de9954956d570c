// ZStringHashMap.h
//
// Text keys (compared without regard to case and accents) to object pointers: the kind
// of map behind the process-wide tables (modules, named pictures, XML trees, codecs).
// The map never looks for an existing key on Set: callers that want one entry per key
// call Find first.
//
//   ZStringHashMap<ZModule> modules;
//   if (!modules.Find(name)) modules.Set(name, module);
//   modules.Remove(name, false);          // deletes the module
//
// Not synchronised: owners lock. Find never allocates or throws.
#pragma once

#include "library/core/containers/ZStringHashTable.h"

template <class T>
class ZStringHashMap {
public:
  ZStringHashMap() = default;
  ZStringHashMap(const ZStringHashMap&) = delete;
  ZStringHashMap& operator=(const ZStringHashMap&) = delete;

  // The object of an entry with this key, or null.
  T* Find(const ZString& key) {
    void** value = table_.Find(key);
    return value ? static_cast<T*>(*value) : nullptr;
  }
  // Adds an entry (the map owns `value` only for Remove and ClearBucket).
  void Set(const ZString& key, T* value) { table_.Insert(key, value); }
  // Removes one entry with the key and deletes its object unless keep; an absent key
  // changes nothing.
  void Remove(const ZString& key, bool keep) {
    void* value = nullptr;
    if (table_.Remove(key, &value) && !keep) delete static_cast<T*>(value);
  }
  // Releases every key; the objects are not touched (delete them first when owned).
  void Clear(bool keepEntries = false, bool releaseStorage = true) { table_.Clear(keepEntries, releaseStorage); }
  // Drops one bucket's entries, deleting their objects unless keep.
  void ClearBucket(int32_t bucket, bool keep, bool releaseStorage) {
    table_.ClearBucket(bucket, keep, releaseStorage, [](void*& value) { delete static_cast<T*>(value); });
  }

  // Sizes the buckets for about n entries (see ZStringHashTable::ReserveBuckets).
  void ReserveBuckets(int32_t n) { table_.ReserveBuckets(n); }
  // Drops the buckets from `start` on, their objects untouched (see
  // ZStringHashTable::TruncateBuckets); TruncateBuckets(0, false) empties the map and
  // frees its storage.
  void TruncateBuckets(int32_t start, bool keep) { table_.TruncateBuckets(start, keep); }
  void ShrinkBuckets() { table_.ShrinkBuckets(); }

  int32_t Count() const { return table_.Count(); }
  int32_t BucketCount() const { return table_.BucketCount(); }
  const ZStringHashTable<void*>& Table() const { return table_; }

private:
  ZStringHashTable<void*> table_;
};

// ZParameterIndexT.h
//
// The hash indexes of a plug-in's parameter table: records {key, hash, table index} in
// power-of-two buckets chosen by hash AND mask, each bucket a small array sorted by key
// (four records inline) and searched by halving. Keys that compare equal may stand side
// by side; a lookup finds one of them. Traits give the key type, its hash and its order.
//
//   struct ById { using Key = int32_t; static uint32_t Hash(int32_t k); static int Compare(int32_t a, int32_t b); };
//   ZParameterIndexT<ById> ids;
//   ids.Reserve(count);
//   ids.Insert(id, i);
//   int32_t at = ids.Find(id);             // -1 when absent
//
// Not synchronised: the table lock guards it. Inserting allocates; Find never does.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/containers/ZSortedBucket.h"

#include <cstdint>

template <class Traits>
class ZParameterIndexT {
public:
  using Key = typename Traits::Key;
  struct Record {
    Key key;
    uint32_t hash;
    int32_t index;
  };

  ZParameterIndexT() = default;
  ~ZParameterIndexT() { Clear(); }
  ZParameterIndexT(const ZParameterIndexT&) = delete;
  ZParameterIndexT& operator=(const ZParameterIndexT&) = delete;

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  int32_t BucketCount() const { return buckets_.Count(); }

  // Sizes an empty index for about n records: the next power of two at or above n.
  void Reserve(int32_t n) {
    Clear();
    int32_t size = 1;
    while (size < n && size < (1 << 30)) size <<= 1;
    buckets_.SetCapacity(size);
    for (int32_t i = 0; i < size; ++i) buckets_.Emplace();
    mask_ = uint32_t(size - 1);
  }

  // Adds a record before the first of its bucket whose key is not below `key`. An index
  // without buckets gets 32 first.
  void Insert(Key key, int32_t index) {
    if (buckets_.IsEmpty()) Reserve(32);
    const uint32_t hash = Traits::Hash(key);
    Bucket& bucket = buckets_[int32_t(hash & mask_)];
    const int32_t at = ZSortedInsertIndex(bucket, key, [](const Record& r, Key k) { return Traits::Compare(r.key, k); });
    bucket.Insert(at, Record{key, hash, index});
    ++count_;
  }

  // The table index of a record whose key equals `probe` (compare(record key, probe)
  // orders like Traits::Compare), or -1.
  template <class Probe, class Compare>
  int32_t Find(uint32_t hash, const Probe& probe, Compare compare) const {
    if (buckets_.IsEmpty()) return -1;
    const Bucket& bucket = buckets_[int32_t(hash & mask_)];
    const int32_t at = ZSortedFind(bucket, probe, [&](const Record& r, const Probe& p) { return compare(r.key, p); });
    return at < 0 ? -1 : bucket[at].index;
  }
  int32_t Find(Key key) const { return Find(Traits::Hash(key), key, Traits::Compare); }

  // Frees every bucket.
  void Clear() {
    for (Bucket& bucket : buckets_) bucket.Free();
    buckets_.Free();
    mask_ = 0;
    count_ = 0;
  }

private:
  using Bucket = ZInlineArray<Record, 4>;

  ZInlineArray<Bucket, 0> buckets_;
  uint32_t mask_ = 0;
  int32_t count_ = 0;
};

// ZSortedBucket.h
//
// Sorted placement and lookup inside one hash bucket, shared by the text-keyed and the
// integer-keyed maps. `compare(entry, key)` orders an entry's key against a key: negative,
// 0 or positive. Equal keys may stand side by side; a new one never replaces an old one.
//
//   int32_t at = ZSortedInsertIndex(bucket, key, compare);
//   bucket.Insert(at, entry);
#pragma once

#include <cstdint>

// Where a new entry with `key` goes: a linear walk up to 7 entries (before the first
// entry not below the key), a binary search above.
template <class Bucket, class Key, class Compare>
int32_t ZSortedInsertIndex(const Bucket& bucket, const Key& key, Compare compare) {
  int32_t n = bucket.Count();
  if (n <= 7) {
    int32_t i = 0;
    while (i < n && compare(bucket[i], key) < 0) ++i;
    return i;
  }
  if (compare(bucket[n - 1], key) <= 0) return n;
  if (compare(bucket[0], key) >= 0) return 0;
  // bucket[low] < key < bucket[high] holds throughout.
  int32_t low = 0, high = n - 1;
  while (high > low + 1) {
    int32_t mid = low + (high - low) / 2;
    int32_t c = compare(bucket[mid], key);
    if (c == 0) return mid;
    if (c > 0) high = mid;
    else low = mid;
  }
  return high;
}

// The index of an entry whose key equals `key`, or -1.
template <class Bucket, class Key, class Compare>
int32_t ZSortedFind(const Bucket& bucket, const Key& key, Compare compare) {
  int32_t low = 0, high = bucket.Count() - 1;
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    int32_t c = compare(bucket[mid], key);
    if (c == 0) return mid;
    if (c < 0) low = mid + 1;
    else high = mid - 1;
  }
  return -1;
}

/*
 * Checks bucket choice, counts and ownership in the integer-keyed map. Counted objects raise an
 * outside counter when deleted, which shows when the map destroyed them. That counter is declared
 * before the map, because the map's destructor may still raise it.
 */
#include "library/core/containers/ZIntHashMap.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
  explicit Counted(int* deleted) : deleted(deleted) {}
  virtual ~Counted() { ++*deleted; }
  int* deleted;
};

TEST(ZIntHashMap, KeysAMultipleOf128ApartSpreadOut) {
  int deleted = 0;
  ZIntHashMap<Counted> map;
  EXPECT_EQ(map.Find(0x100), nullptr);
  auto* a = new Counted(&deleted);
  auto* b = new Counted(&deleted);
  map.Insert(0x100, a);
  map.Insert(0x180, b);
  EXPECT_EQ(map.BucketCount(), 32);
  // 0x100 spreads to 0x102 and 0x180 to 0x183, which mask 31 turns into buckets 2 and 3.
  EXPECT_NE(ZIntHashTable::Spread(0x100) & map.Mask(), ZIntHashTable::Spread(0x180) & map.Mask());
  EXPECT_EQ(map.Find(0x100), a);
  EXPECT_EQ(map.Find(0x180), b);
  EXPECT_EQ(map.Find(-0x100), nullptr);
}

TEST(ZIntHashMap, EqualKeysStayAndClearDestroysEverything) {
  int deleted = 0;
  {
    ZIntHashMap<Counted> map;
    auto* first = new Counted(&deleted);
    map.Insert(-5, first);
    map.Insert(-5, new Counted(&deleted));
    // Key k * 32 goes to bucket k >> 2, so these keys put four entries in each of buckets 0 to 9.
    for (int k = 0; k < 40; ++k) map.Insert(k * 32, new Counted(&deleted));  // one bucket
    EXPECT_EQ(map.Count(), 42);
    map.Clear();
    EXPECT_EQ(deleted, 42);
    EXPECT_EQ(map.BucketCount(), 0);
    map.Insert(1, new Counted(&deleted));
  }
  EXPECT_EQ(deleted, 43);
}

TEST(ZIntHashMap, SetBucketCountRoundsAndDropsBucketsWithTheirObjects) {
  int deleted = 0;
  ZIntHashMap<Counted> map;
  map.SetBucketCount(5);
  EXPECT_EQ(map.BucketCount(), 8);
  EXPECT_EQ(map.Mask(), 7u);
  map.Insert(7, new Counted(&deleted));  // bucket 7
  map.Insert(1, new Counted(&deleted));  // bucket 1
  map.SetBucketCount(2);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(map.Count(), 1);
  // Key 1 survives and is still found because 1 & 1 gives the same bucket as 1 & 7 did.
  EXPECT_NE(map.Find(1), nullptr);
  map.SetBucketCount(0);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(map.Find(1), nullptr);
}

} // namespace

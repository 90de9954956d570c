/*
 * Checks the array's growth and shrink rules, its moves between inline room and heap, and its
 * index checks, using small counts whose capacities can be worked out by hand. The last test calls
 * ZArrayStorage directly, because arrays with counts near the 32-bit limit would need gigabytes.
 */
#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Capacity after each of `appends` appends.
template <class Array>
std::vector<int32_t> CapacitiesWhileAppending(int appends) {
  Array array;
  std::vector<int32_t> seen;
  for (int i = 0; i < appends; ++i) {
    array.Append(typename Array::Element{});
    // Records changes only, so 16 appends to a header-only array leave five entries.
    if (seen.empty() || seen.back() != array.Capacity()) seen.push_back(array.Capacity());
  }
  return seen;
}

TEST(ZInlineArray, GrowthRuleOneByOneUpToInlineCountThenPowersOfTwo) {
  EXPECT_EQ(CapacitiesWhileAppending<ZRawPtrArray<int>>(16), (std::vector<int32_t>{1, 2, 4, 8, 16}));
  EXPECT_EQ((CapacitiesWhileAppending<ZInlineArray<void*, 5>>(16)), (std::vector<int32_t>{1, 2, 3, 4, 5, 8, 16}));
  std::vector<int32_t> queue = CapacitiesWhileAppending<ZInlineArray<void*, 32>>(100);
  // Capacities 1 to 32 come one by one, then 64 and 128: 34 entries.
  ASSERT_EQ(queue.size(), 34u);
  EXPECT_EQ(queue[31], 32);
  EXPECT_EQ(queue[32], 64);
  EXPECT_EQ(queue[33], 128);
}

// AppendAllocates answers, before each append, whether that append takes heap memory.
TEST(ZInlineArray, AppendAllocatesForeseesEveryHeapGrowth) {
  const auto heapAppends = [](auto array, int appends) {
    std::vector<int> foreseen;
    for (int i = 0; i < appends; ++i) {
      if (array.AppendAllocates()) foreseen.push_back(i);
      array.Append(nullptr);
    }
    return foreseen;
  };
  // Appends 0 to 2 stay inline; with 3, 4 and 8 elements held, the capacity becomes 4, 8 and 16.
  EXPECT_EQ(heapAppends(ZInlineArray<void*, 3>(), 9), (std::vector<int>{3, 4, 8}));
  EXPECT_EQ(heapAppends(ZInlineArray<void*, 0>(), 5), (std::vector<int>{0, 1, 2, 4}));
  ZInlineArray<void*, 0> held;
  // Capacity reserved ahead counts as room, so the first growth comes at the fifth append.
  held.SetCapacity(4);
  EXPECT_EQ(heapAppends(std::move(held), 6), (std::vector<int>{4}));
}

TEST(ZInlineArray, LeavesInlineStorageAtNPlusOneAndReturnsWhenShrunk) {
  ZInlineArray<int32_t, 8, ZArrayHeap::kAligned> array;
  auto* self = reinterpret_cast<const char*>(&array);
  for (int32_t i = 0; i < 8; ++i) {
    array.Append(i * 10);
    ASSERT_TRUE(array.IsInline());
    auto* items = reinterpret_cast<const char*>(array.Items());
    ASSERT_TRUE(items > self && items < self + sizeof(array));
  }
  // The ninth element passes the inline count of 8, and the next power of two is 16.
  array.Append(80);
  EXPECT_FALSE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Items()) % 32, 0u);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(array[i], i * 10);

  // Eight elements remain, which is the threshold, so the capacity drops to 8 and the elements are
  // copied back inline.
  array.RemoveAt(0, true);
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(array[i], (i + 1) * 10);
}

TEST(ZInlineArray, ShrinkRuleOfHeaderOnlyArray) {
  ZRawPtrArray<int> array;
  int x = 0;
  for (int i = 0; i < 5; ++i) array.Append(&x);
  ASSERT_EQ(array.Capacity(), 8);
  // Three elements still need capacity 4, the next power of two; from the threshold of 2 down,
  // capacity equals count.
  struct Step {
    int32_t count, capacity;
  } steps[] = {{4, 4}, {3, 4}, {2, 2}, {1, 1}, {0, 0}};
  for (const Step& s : steps) {
    array.RemoveAt(array.Count() - 1, true);
    EXPECT_EQ(array.Count(), s.count);
    EXPECT_EQ(array.Capacity(), s.capacity) << "at count " << s.count;
  }
  EXPECT_EQ(array.Items(), nullptr);

  // Without shrink the capacity never changes.
  for (int i = 0; i < 5; ++i) array.Append(&x);
  while (array.Count() > 0) array.RemoveAt(0);
  EXPECT_EQ(array.Capacity(), 8);
}

TEST(ZInlineArray, RemoveAtBadIndexThrowsAndChangesNothing) {
  ZInlineArray<int32_t, 2> array;
  for (int32_t v : {1, 2, 3}) array.Append(v);
  // These are the nearest bad indexes on either side of the valid range 0 to 2.
  for (int32_t index : {-1, 3}) {
    EXPECT_EQ(ZThrownMessage([&] { array.RemoveAt(index, true); }), "Index out of range.");
    ASSERT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(array[2], 3);
  }
  EXPECT_EQ(ZThrownMessage([&] { array.Insert(5, 9); }), "Index out of range.");
  EXPECT_EQ(array.Count(), 3);
}

TEST(ZInlineArray, AppendingAnOwnElementSurvivesTheMove) {
  ZInlineArray<ZString, 1> texts;
  texts.Append(ZString(u"a text long enough to need a shared heap block, well past sixty units"));
  // The argument refers into the storage being replaced; this works because EmplaceAt constructs
  // the copy before it calls Grow.
  for (int i = 0; i < 6; ++i) texts.Append(texts[0]);  // each growth moves the block
  for (const ZString& t : texts) EXPECT_EQ(t, texts[0]);
  // The first text and its six copies share one block, and bytewise moves leave the reference
  // count alone.
  EXPECT_EQ(texts[0].BlockReferences(), 7);
  // The array does not run element destructors, so the test must release each reference itself.
  for (ZString& t : texts) t.~ZString();
}

TEST(ZInlineArray, InsertKeepsOrderAcrossTheInlineBoundary) {
  ZInlineArray<int32_t, 4> array;
  for (int32_t v : {10, 30, 40, 50}) array.Append(v);
  // The fifth element takes the capacity from 4 to 8 and the storage to the heap; the last insert,
  // at index 6, equals the count and so appends.
  array.Insert(1, 20);
  array.Insert(0, 0);
  array.Insert(6, 60);
  ASSERT_EQ(array.Count(), 7);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(array[i], i * 10);
}

TEST(ZInlineArray, MovedArrayKeepsItsInlineElements) {
  ZInlineArray<int32_t, 4> a;
  a.Append(7);
  a.Append(8);
  // The move copies the inline bytes with the object, and b finds them in its own buffer because
  // its capacity is within N.
  ZInlineArray<int32_t, 4> b(std::move(a));
  EXPECT_EQ(a.Count(), 0);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_TRUE(b.IsInline());
  EXPECT_EQ(b[1], 8);
}

TEST(ZInlineArray, SetCountZeroesNewElementsAndAssignRoundsTheCapacity) {
  ZAlignedArray<float> samples;
  samples.SetCount(5);
  // Five rounds up to the next power of two.
  EXPECT_EQ(samples.Capacity(), 8);
  for (float s : samples) EXPECT_EQ(s, 0.0f);
  samples[4] = 1.5f;
  samples.SetCount(2);
  EXPECT_EQ(samples.Capacity(), 2);
  samples.SetCount(0);
  EXPECT_EQ(samples.Items(), nullptr);

  ZAlignedArray<double> a, b;
  for (int i = 0; i < 3; ++i) a.Append(i + 0.5);
  for (int i = 0; i < 9; ++i) b.Append(0);
  // The nine appends left b at capacity 16; assigning three elements lowers it to 4.
  b.Assign(a);
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Capacity(), 4);
  EXPECT_EQ(b[2], 2.5);
}

TEST(ZArrayStorage, CountsBeyond32BitsThrow) {
  // Filling the bits of 1 << 30 gives INT32_MAX, and one more would overflow.
  EXPECT_THROW(ZArrayStorage::GrowTarget(1 << 30, 1 << 30, 2), std::length_error);
  EXPECT_THROW(ZArrayStorage::GrowTarget(INT32_MAX, INT32_MAX, 2), std::length_error);
  EXPECT_EQ(ZArrayStorage::GrowTarget((1 << 29) + 1, 1 << 29, 2), 1 << 30);
  // No larger power of two fits, so the capacity passed in comes back unchanged.
  EXPECT_EQ(ZArrayStorage::ShrinkTarget((1 << 30) + 1, INT32_MAX, 2), INT32_MAX);
}

} // namespace

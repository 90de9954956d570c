/*
 * Checks order, stability, scratch use and exceptions of the merge sort, both directly and through
 * the double array and the point sorts. Stability shows in data the comparison ignores, such as an
 * original index or a y value. Scratch use is checked by counting allocations and by sorting on a
 * thread with a small stack.
 */
#include "library/core/containers/ZDoubleArray.h"
#include "library/core/containers/ZMergeSort.h"
#include "library/core/containers/ZPointSort.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

TEST(ZDoubleArray, SortKeepsValuesWithin1e10InTheirOrder) {
  // In the first two cases 1.0 and 1.0 + 5e-11 are within 1e-10 and keep their input order; in the
  // third they are 2e-10 apart and change places.
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{1.0, 1.0 + 5e-11, 0.5}, {0.5, 1.0, 1.0 + 5e-11}},
      {{1.0 + 5e-11, 1.0, 0.5}, {0.5, 1.0 + 5e-11, 1.0}},
      {{1.0 + 2e-10, 1.0, -3.0}, {-3.0, 1.0, 1.0 + 2e-10}},
      {{2.0}, {2.0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    ZDoubleArray values;
    for (double v : c.in) values.Append(v);
    values.Sort();
    ASSERT_EQ(values.Count(), int32_t(c.out.size()));
    for (size_t i = 0; i < c.out.size(); ++i) {
      // Bitwise: the tolerance must not swap values that are within it.
      EXPECT_EQ(std::memcmp(&values[int32_t(i)], &c.out[i], sizeof(double)), 0) << i;
    }
  }
}

TEST(ZMergeSort, StableLikeTheStandardSortOnRandomKeys) {
  std::mt19937 random(7);
  // Lengths that are not powers of two leave a short last run, which the merge has to carry along.
  for (int32_t n : {2, 3, 5, 17, 64, 100, 1000}) {
    struct Item {
      int key, order;
    };
    // The second argument keeps this a variable; items(size_t(n)) alone would declare a function.
    std::vector<Item> items(size_t(n), Item{});
    for (int32_t i = 0; i < n; ++i) items[size_t(i)] = Item{int(random() % 10), i};
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](Item a, Item b) { return a.key < b.key; });
    ZMergeSort(items.data(), n, [](const Item& l, const Item& r) { return l.key > r.key; });
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(items[size_t(i)].order, expected[size_t(i)].order) << "n " << n << " at " << i;
    }
  }
}

TEST(ZMergeSort, SmallSortsUseTheStackAndLargeOnesAPooledBlock) {
  // 512 doubles take exactly 4096 bytes and still fit on the stack; 513 take 4104 and do not.
  for (int32_t n : {512, 513, 25600}) {
    ZDoubleArray values;
    values.SetCount(n);
    for (int32_t round = 0; round < 2; ++round) {
      for (int32_t i = 0; i < n; ++i) values[i] = double(n - i);
      ZAllocationCounter counter;
      values.Sort();
      // 4 KiB of scratch on the stack; above, the pool's block is reused from the second sort.
      if (n <= 512 || round == 1) {
        EXPECT_EQ(counter.Count(), 0) << n;
      }
      EXPECT_EQ(values[0], 1.0);
      EXPECT_EQ(values[n - 1], double(n));
    }
  }
}

// Sorts 25,000 doubles (200,000 bytes of scratch) on a thread with a 128 KiB stack, as a
// host's GUI or audio thread may have: scratch on the stack would overflow it.
void* SortOnSmallStack(void* argument) {
  auto* values = static_cast<ZDoubleArray*>(argument);
  values->Sort();
  return nullptr;
}

TEST(ZMergeSort, LargeSortsRunOnThreadsWithSmallStacks) {
  ZDoubleArray values;
  values.SetCount(25000);
  // 7919 shares no factor with 25000, so this writes each value from 0 to 24999 once, out of
  // order.
  for (int32_t i = 0; i < 25000; ++i) values[i] = double((i * 7919) % 25000);
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, &SortOnSmallStack, &values), 0);
  // The thread sorts an array that lives in this function, so it has to finish before the values
  // are read.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  for (int32_t i = 0; i < 25000; ++i) ASSERT_EQ(values[i], double(i));
}

TEST(ZMergeSort, AThrowingComparisonLeavesEveryElementOnce) {
  std::vector<int> items = {9, 3, 7, 1, 8, 2, 6, 4, 5, 0};
  int calls = 0;
  EXPECT_THROW(ZMergeSort(items.data(), int32_t(items.size()),
                          [&](int l, int r) {
                            // Five comparisons complete the pass of width 1 and six the pass of
                            // width 2, so the twelfth opens the pass of width 4. The array then
                            // holds 1 3 7 9 2 4 6 8 0 5.
                            if (++calls == 12) throw std::runtime_error("stop");
                            return l > r;
                          }),
               std::runtime_error);
  std::vector<int> sorted = items;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sorted[size_t(i)], i);
}

struct Point {
  double x;
  double y;
  uint8_t flags;
};

TEST(ZPointSort, PointsAtOneXPutThoseWithBothLowFlagBitsFirst) {
  struct Case {
    uint8_t firstFlags, secondFlags;
    bool reversed;
  } cases[] = {
      {0x00, 0x03, true},
      {0x00, 0x83, true},
      {0x00, 0x01, false},
      {0x03, 0x03, false},
      {0x03, 0x00, false},
  };
  for (const Case& c : cases) {
    // a and b lie 5e-11 apart, so only the flags can swap them: 0x83 masked with 0x03 leaves both
    // bits set, 0x01 does not.
    Point a{1.0, 1.0, c.firstFlags}, b{1.0 + 5e-11, 2.0, c.secondFlags}, left{0.0, 0.0, 0};
    Point* pointers[] = {&a, &b, &left};
    ZSortPointsByX(pointers, 3);
    EXPECT_EQ(pointers[0], &left);
    EXPECT_EQ(pointers[1], c.reversed ? &b : &a) << int(c.secondFlags);

    // The records themselves move here, so y tells which one came first.
    Point records[] = {a, b};
    ZSortRecordsByX(records, 2);
    EXPECT_EQ(records[0].y, c.reversed ? 2.0 : 1.0);
  }
}

} // namespace

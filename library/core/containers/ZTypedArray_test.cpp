#include "library/core/containers/ZTypedArray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Clear gives a heap block back only above the 32 inline entries (the sanitizer build
// reports a block it leaves behind) and always ends with count and capacity 0.
TEST(ZTypedArray, ClearFreesOnlyAHeapBlockAndAlwaysEmpties) {
  struct Case {
    int32_t capacity;
    bool heap;
  } cases[] = {{10, false}, {32, false}, {33, true}, {64, true}};
  for (const Case& c : cases) {
    ZTypedArray<double> array;
    array.SetCapacity(c.capacity);
    ASSERT_EQ(array.Capacity(), c.capacity);
    EXPECT_EQ(array.IsInline(), !c.heap) << c.capacity;
    if (c.heap) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Items()) % 32, 0u);
    }
    array.Clear();
    EXPECT_EQ(array.Count(), 0) << c.capacity;
    EXPECT_EQ(array.Capacity(), 0) << c.capacity;
    EXPECT_EQ(array.Items(), nullptr) << c.capacity;
  }
}

TEST(ZTypedArray, ClearWithoutStorageOnlyResetsTheCount) {
  ZTypedArray<int32_t> array;
  array.Clear();
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Count(), 0);
  array.Append(7);
  array.Clear();
  array.Append(8);
  EXPECT_EQ(array[0], 8);
}

} // namespace

/*
 * Checks when the rotary speaker's buffers and record arrays stay inside their object or move to
 * the heap, and that releasing or clearing leaves them empty.
 */
#include "modules/modulation/ZRotaryBufferSet.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/ZRotaryRecordArrays.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRotaryBufferSet, OnlyBuffersBeyondEightSamplesUseTheHeap) {
  ZRotaryBufferSet set;
  // Created after the set, so it counts only what the sizing and releasing below allocate.
  ZAllocationCounter counter;
  for (int32_t g = 0; g < ZRotaryBufferSet::kGroups; ++g)
    for (int32_t i = 0; i < ZRotaryBufferSet::kPerGroup; ++i) set.Get(g, i).SetCount(8);
  EXPECT_EQ(counter.Count(), 0);
  set.Release();
  EXPECT_EQ(counter.Count(), 0);
  for (const auto& buffer : set.Buffers) {
    EXPECT_EQ(buffer.Count(), 0);
    // Freeing drops the capacity to 0 even for a buffer that never left its inline room.
    EXPECT_EQ(buffer.Capacity(), 0);
  }
  set.Get(5, 2).SetCount(512);
  EXPECT_FALSE(set.Get(5, 2).IsInline());
  set.Release();
  EXPECT_EQ(set.Get(5, 2).Capacity(), 0);
}

struct Record {
  double a = 0.0, b = 0.0;
};

TEST(ZRotaryRecordArrays, ClearingZeroesAndFreesBoth) {
  ZRotaryRecordArrays<Record> arrays;
  arrays.First.SetCount(144);
  // Index 143 is the last of the 144 inline records.
  arrays.First[143].a = 5.0;
  EXPECT_TRUE(arrays.First.IsInline());
  // 200 exceeds the 144 inline records, so this array goes to the heap.
  arrays.Second.SetCount(200);
  arrays.Second[199].b = 3.0;
  EXPECT_FALSE(arrays.Second.IsInline());
  // Kept from before Clear; it points into `arrays` itself, so the memory is still there to
  // inspect afterwards.
  Record* inlineRecords = arrays.First.Items();
  arrays.Clear();
  EXPECT_EQ(arrays.First.Count(), 0);
  EXPECT_EQ(arrays.Second.Capacity(), 0);
  EXPECT_EQ(inlineRecords[143].a, 0.0);  // the room inside the object is zeroed too
}

} // namespace

/*
 * Checks that a record array moves its records between the heap and its inline room without
 * leaving their internal pointers behind, and tears down just the dropped ones. Record counts its
 * teardowns in a static member shared by the tests, so each test sets it to 0 first.
 */
#include "library/dsp/ZDetectorArray.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A record like a dynamics channel: a heap detector and buffer, and a small array whose
// data pointer aims at the record's own inline room.
struct Record {
  Record() : data(inlineData), capacity(8), detector(new int(0)), buffer(static_cast<float*>(std::malloc(64))) {}
  // Record has no destructor of its own, so this is what releases the detector and the buffer,
  // each by the counterpart of how it was made.
  void TearDown() {
    ++tornDown;
    delete detector;
    detector = nullptr;
    std::free(buffer);
    buffer = nullptr;
    count = 0;
  }
  void Relocated() {
    if (capacity >= 1 && capacity <= 8) data = inlineData;
  }

  float inlineData[8] = {};
  float* data;
  int32_t capacity;
  int32_t count = 0;
  int* detector;
  float* buffer;
  static int tornDown;
};
int Record::tornDown = 0;

TEST(ZDetectorArray, ShrinkingToOneMovesTheRecordInsideAndReaimsItsData) {
  Record::tornDown = 0;
  {
    ZDetectorArray<Record> array;
    for (int i = 0; i < 3; ++i) {
      Record& r = array.Append();
      r.data[0] = float(i + 1);
      *r.detector = i + 1;
    }
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_FALSE(array.IsInline());
    EXPECT_EQ(array[2].data, array[2].inlineData);

    array.SetCount(1, false);
    EXPECT_EQ(Record::tornDown, 2);
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Capacity(), 1);
    EXPECT_TRUE(array.IsInline());
    // Without Relocated() the pointer would still aim into the freed heap block.
    EXPECT_EQ(array[0].data, array[0].inlineData);
    EXPECT_EQ(array[0].data[0], 1.0f);  // read through the re-aimed pointer
    EXPECT_EQ(*array[0].detector, 1);
  }
  EXPECT_EQ(Record::tornDown, 3) << "the last record goes with the array";
}

TEST(ZDetectorArray, CountRules) {
  Record::tornDown = 0;
  ZDetectorArray<Record> array;
  // The capacity goes 1, 2, 4, 8.
  for (int i = 0; i < 5; ++i) array.Append();
  EXPECT_EQ(array.Capacity(), 8);
  array.SetCount(7, false);  // growing is not this call's job
  EXPECT_EQ(array.Count(), 5);
  array.SetCount(3, false);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(Record::tornDown, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i].data, array[i].inlineData);
  array.SetCount(-1, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
  // Two from the shrink to 3, three from this one.
  EXPECT_EQ(Record::tornDown, 5);
}

} // namespace

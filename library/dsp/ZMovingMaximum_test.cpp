#include "library/dsp/ZMovingMaximum.h"

#include <gtest/gtest.h>

namespace {

TEST(ZMovingMaximum, ShortLengthsGiveOneSampleWindow) {
  for (int32_t length : {-5, 0, 1}) {
    ZMovingMaximum m(64);
    m.SetLength(length, false);
    EXPECT_EQ(m.GetLength(), 1) << length;
    EXPECT_EQ(m.Values().Capacity(), 1) << length;
    EXPECT_EQ(m.Indices().Capacity(), 1) << length;
  }
}

TEST(ZMovingMaximum, CapacitiesAreExactBelowThreeElsePowersOfTwo) {
  struct Case {
    int32_t length, capacity;
  };
  const Case cases[] = {{2, 2}, {3, 4}, {4, 4}, {5, 8}, {480, 512}, {512, 512}, {513, 1024}};
  ZMovingMaximum m;
  for (const Case& c : cases) {
    m.SetLength(c.length, false);
    EXPECT_EQ(m.GetLength(), c.length);
    EXPECT_EQ(m.Values().Capacity(), c.capacity) << c.length;
    EXPECT_EQ(m.Indices().Capacity(), c.capacity) << c.length;
    EXPECT_EQ(m.Values().Count(), c.length);
  }
}

TEST(ZMovingMaximum, SameLengthRestartsOnlyWhenAsked) {
  ZMovingMaximum m;
  m.SetLength(100, false);
  const float* storage = m.Values().Items();
  m.RunningMaximum() = 0.75f;
  m.Values()[7] = 0.5f;
  m.SetLength(100, false);
  EXPECT_EQ(m.GetRunningMaximum(), 0.75f);
  EXPECT_EQ(m.Values()[7], 0.5f);

  m.Indices()[0] = 9;
  m.SetLength(100, true);
  EXPECT_EQ(m.GetRunningMaximum(), -3.4e38f);
  EXPECT_EQ(double(m.GetRunningMaximum()), -3.3999999521443642e+38);
  EXPECT_EQ(m.Values()[7], 0.0f);
  EXPECT_EQ(m.Indices()[0], 0);
  EXPECT_EQ(m.GetQueueHead(), 1);
  EXPECT_EQ(m.GetQueueTail(), 0);
  EXPECT_EQ(m.GetWritePosition(), 0);

  // A new length within the same capacity keeps the storage.
  m.SetLength(120, false);
  EXPECT_EQ(m.Values().Items(), storage);
}

TEST(ZMovingMaximum, PartialReleaseFreesTheValues) {
  ZMovingMaximum m(32);
  m.ReleasePartial();
  EXPECT_EQ(m.Values().Capacity(), 0);
  EXPECT_EQ(m.Values().Count(), 0);
}

} // namespace

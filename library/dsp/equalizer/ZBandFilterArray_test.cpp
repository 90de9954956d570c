/*
 * Checks how the array sizes its storage, what a copy carries over and what shrinking does to the
 * removed designs. Designs() supplies low shelves that differ in gain and frequency, so that a
 * mixed-up index would show in the responses.
 */
#include "library/dsp/equalizer/ZBandFilterArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ZBandFilterArray Designs(int32_t n) {
  ZBandFilterArray a;
  a.Resize(n, false);
  // Kind 4 takes its order from the width: 10 x 0.6 x 0.6 = 3.6, so rows of 3 and 4 sections make
  // 7 in each design.
  for (int32_t i = 0; i < n; ++i) a[i].Design(4, -3.0 + i, 200.0 * (i + 1), 48000.0, 0.7, 0.4, 5.0);
  return a;
}

TEST(ZBandFilterArray, AssignSizesItsStorageByTheCount) {
  const ZBandFilterArray three = Designs(3);
  ZBandFilterArray copy;
  copy.Assign(three);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Capacity(), 4);
  EXPECT_FALSE(copy.IsInline());
  ZBandFilterArray one;
  one.Assign(Designs(1));
  EXPECT_EQ(one.Capacity(), 1);
  EXPECT_TRUE(one.IsInline());
  // Back from the heap into the object, designs intact.
  copy.SetCapacity(2);
  EXPECT_TRUE(copy.IsInline());
  // SetCapacity(2) cuts the count from 3 to 2 before it moves the designs.
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[1].SectionsInUse, three[1].SectionsInUse);
}

TEST(ZBandFilterArray, ACopyHasTheResponseButNoHistory) {
  ZBandFilterArray source = Designs(3);
  // Block data the source computed for its kernels stays with the source.
  ASSERT_NE(source[2].Sections[0].ReservePairState(&source[2].Sections[1], nullptr, nullptr), nullptr);
  ZBandFilterArray copy;
  copy.Assign(source);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copy[i].Kind, source[i].Kind);
    EXPECT_EQ(copy[i].GainShares, source[i].GainShares);
    for (double w : {0.01, 0.1, 0.5, 2.0})
      EXPECT_NEAR(copy[i].Magnitude(w), source[i].Magnitude(w), 1e-12 * source[i].Magnitude(w));
    for (const ZBiquadFilter& f : copy[i].Sections) {
      EXPECT_EQ(f.PairState, nullptr);
      EXPECT_EQ(f.BlockMatrices, nullptr);
    }
  }
}

TEST(ZBandFilterArray, ShrinkingKeepsOrGivesBackTheRemovedDesigns) {
  ZBandFilterArray a = Designs(2);
  a.Resize(1, true);
  a.Resize(2, true);
  EXPECT_EQ(a[1].SectionsInUse, 0);  // empty again, storage kept
  EXPECT_GE(a[1].Sections.capacity(), 2u);
  a.Resize(1, false);
  // Growing again only restarts the slot, so the freed storage stays at capacity 0.
  a.Resize(2, true);
  EXPECT_EQ(a[1].Sections.capacity(), 0u);
}

} // namespace

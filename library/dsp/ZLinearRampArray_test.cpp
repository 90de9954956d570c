// The small per-channel arrays of the DSP objects: two records inline, the heap beyond.
#include "library/dsp/ZLinearRampArray.h"

#include "library/dsp/ZBufferStateArray.h"

#include <gtest/gtest.h>

namespace {

struct Record8 {
  double value;
};

TEST(ZSmallArraysTest, CapacityMovesBetweenInlineAndHeap) {
  ZInlineArray<Record8, 2, ZArrayHeap::kAligned> a;
  a.Append({1.5});
  a.Append({2.5});
  // Remembers where the inline records live, so that the later checks can tell a move to the heap
  // at capacity 3 from the return at capacity 2.
  const Record8* inlineRoom = a.Items();
  a.SetCapacity(3);
  EXPECT_NE(a.Items(), inlineRoom);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Items()) % 32, 0u);
  EXPECT_EQ(a[0].value, 1.5);
  EXPECT_EQ(a[1].value, 2.5);
  a.Append({3.5});
  a.SetCapacity(4);
  // Capacity 2 is below the count of 3: the third record is dropped and the first two move back
  // inline.
  a.SetCapacity(2);
  EXPECT_EQ(a.Items(), inlineRoom);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a[1].value, 2.5);
  a.SetCapacity(0);
  EXPECT_EQ(a.Items(), nullptr);
  EXPECT_EQ(a.Capacity(), 0);
}

TEST(ZSmallArraysTest, RampSetup) {
  ZLinearRampArray ramps;
  // Five ramps take the next power of two, 8; the length is cut to 100 while the reciprocal keeps
  // the fraction.
  ramps.Setup(5, 100.7);
  EXPECT_EQ(ramps.Count(), 5);
  EXPECT_EQ(ramps.Capacity(), 8);
  EXPECT_EQ(ramps[4].Length, 100);
  EXPECT_DOUBLE_EQ(ramps[4].ReciprocalLength, 1.0 / 100.7);
  // Dirty state in a record that survives the shrink from 5 to 3, so the zeros below prove that
  // Setup initialises kept records too.
  ramps[0].Active = 1, ramps[0].Counter = 7, ramps[0].Last = 3.0f;
  ramps.Setup(3, 50.0);
  EXPECT_EQ(ramps.Count(), 3);
  EXPECT_EQ(ramps.Capacity(), 4);
  EXPECT_EQ(ramps[0].Active, 0);
  EXPECT_EQ(ramps[0].Counter, 0);
  EXPECT_EQ(ramps[0].Last, 0.0f);
  EXPECT_EQ(ramps[0].Length, 50);
  ramps.Setup(2, 10.0);
  EXPECT_EQ(ramps.Capacity(), 2);
  ramps.Setup(-1, 10.0);
  EXPECT_EQ(ramps.Count(), 0);
  EXPECT_EQ(ramps.Items(), nullptr);
}

TEST(ZSmallArraysTest, BufferStateClearLeavesNoHeap) {
  ZBufferStateArray rings;
  rings.Resize(1);
  rings[0].SetSize(1000);
  EXPECT_GT(rings[0].GetCapacity(), 0);
  rings.Clear();
  EXPECT_EQ(rings.Count(), 0);
  EXPECT_EQ(rings.Capacity(), 0);
  // Three rings go to the heap; shrinking releases the removed ones.
  rings.Resize(3);
  // Lengths 64, 128 and 256 differ so that the survivor can be recognised as the first ring.
  for (int32_t i = 0; i < 3; ++i) rings[i].SetSize(64 << i);
  rings.Resize(1);
  EXPECT_EQ(rings.Count(), 1);
  EXPECT_EQ(rings[0].GetLength(), 64);
}

TEST(ZSmallArraysTest, AJumpFadesOutLinearlyAndOneValueBlocksShift) {
  ZLinearRampArray ramps;
  ramps.Setup(1, 4.0);
  ZLinearRamp& r = ramps[0];
  double first[3] = {0.0, 0.1, 0.2};
  r.Apply(first, 3);
  EXPECT_FLOAT_EQ(r.LastButOne, 0.1f);
  EXPECT_FLOAT_EQ(r.Last, 0.2f);
  // The continuation is 0.3; the block starts at -0.5: a correction of 0.8 that fades
  // over four values.
  r.Active = 1;
  // The 0.8 loses 0.8 / 4 = 0.2 before the first value is corrected, so the values get 0.6, 0.4,
  // 0.2 and 0, and the last two stay as they are.
  double jump[6] = {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5};
  r.Apply(jump, 6);
  const double expected[6] = {-0.5 + 0.6, -0.5 + 0.4, -0.5 + 0.2, -0.5, -0.5, -0.5};
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(jump[i], expected[i], 1e-6) << i;
  EXPECT_EQ(r.Counter, 0);
  EXPECT_EQ(r.Correction, 0.0f);
  // A one-value block shifts the remembered values.
  float one[1] = {0.75f};
  r.Apply(one, 1);
  EXPECT_FLOAT_EQ(r.LastButOne, -0.5f);
  EXPECT_FLOAT_EQ(r.Last, 0.75f);
  r.Apply(one, 0);
  EXPECT_FLOAT_EQ(r.Last, 0.75f);
}

} // namespace

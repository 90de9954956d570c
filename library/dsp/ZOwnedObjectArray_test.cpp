/*
 * Checks how the multiband containers change size and who owns the objects afterwards. One table
 * of truncation cases runs over six container types, so they are held to the same rule. The other
 * tests cover objects released by the array, refused shrinking, the defaults of a new filter, and
 * delay lines whose arrays grow while they hold samples.
 */
#include "library/dsp/ZOwnedObjectArray.h"

#include "library/dsp/ZCrossoverState.h"
#include "library/dsp/ZDelayLineArray.h"
#include "library/dsp/ZFIRFilter.h"
#include "library/dsp/ZFIRFilterState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The truncation rule of every multiband container, over an array of `from` elements.
struct TruncateCase {
  // Start count, requested count, then the expected count and capacity. Going from 9 to 3 leaves
  // capacity 4, the next power of two.
  int32_t from, to, count, capacity;
} const kTruncations[] = {
    {5, 7, 5, 8},   // a larger count changes nothing
    {5, 5, 5, 8},
    {7, 5, 5, 8},
    {5, 2, 2, 2},
    {5, 0, 0, 0},
    {5, -4, 0, 0},  // negative counts act as 0
    {9, 3, 3, 4},
};

// Needs only SetCount, Truncate, Count and Capacity from the container type.
template <class Array>
void CheckTruncations(const char* name) {
  for (const TruncateCase& c : kTruncations) {
    // A new array for each case keeps the capacity of the previous one from affecting the result.
    Array a;
    a.SetCount(c.from, false);
    a.Truncate(c.to);
    EXPECT_EQ(a.Count(), c.count) << name << " " << c.from << " -> " << c.to;
    EXPECT_EQ(a.Capacity(), c.capacity) << name << " " << c.from << " -> " << c.to;
  }
}

TEST(ZMultibandContainersTest, TruncationRule) {
  CheckTruncations<ZFIRFilterArray>("filters");
  CheckTruncations<ZFIRFilterStateArray>("states");
  CheckTruncations<ZFIRStateArrayList>("state lists");
  CheckTruncations<ZCrossoverStateArray>("crossover states");
  CheckTruncations<ZDelayLineArray>("lines");
  CheckTruncations<ZDelayLineArrayList>("bands");
}

TEST(ZMultibandContainersTest, RetainedItemsStayAlive) {
  ZFIRFilterStateArray states;
  states.SetCount(4, false);
  // The pointers are saved first, because the array gives no access to them after truncation.
  ZFIRFilterState* kept[2] = {states[2], states[3]};
  states.Truncate(2, true);
  EXPECT_EQ(states.Count(), 2);
  kept[1]->InputQueue.PushValue(1.0f, 3);  // still a live object
  EXPECT_EQ(kept[1]->InputQueue.Fill(), 3);
  // Truncating with keep passed ownership to the test, so it must delete these two or they leak.
  for (ZFIRFilterState* s : kept) delete s;
  // Clear with keep forgets the states without destroying them.
  std::vector<ZFIRFilterState*> alive = {states[0], states[1]};
  // The objects are forgotten and the storage stays, as the non-zero capacity below shows.
  states.Clear(true, false);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_GT(states.Capacity(), 0);
  for (ZFIRFilterState* s : alive) delete s;
}

TEST(ZMultibandContainersTest, SetCountShrinksOnlyWhenAllowed) {
  ZFIRFilterArray filters;
  filters.SetCount(5, false);
  // Comparing the pointer later shows that the refused shrink left the same object in place, not a
  // rebuilt one.
  ZFIRFilter* fifth = filters[4];
  filters.SetCount(3, false);
  EXPECT_EQ(filters.Count(), 5);
  EXPECT_EQ(filters[4], fifth);
  filters.SetCount(3, true);
  EXPECT_EQ(filters.Count(), 3);
  // Negative counts act as 0, so this empties the array.
  filters.SetCount(-1, true);
  EXPECT_EQ(filters.Count(), 0);
}

TEST(ZMultibandContainersTest, NewFilterDefaults) {
  ZFIRFilterArray filters;
  filters.SetCount(1, false);
  const ZFIRFilter& f = *filters[0];
  EXPECT_EQ(f.Window.Type, 2);
  EXPECT_EQ(f.Window.KaiserAttenuation, 170.0);
  EXPECT_EQ(f.FFT.NormalizeInverse, 1);
  EXPECT_EQ(f.FFT.Scale, 1.0f);
  // A size of 0 and an empty kernel mark a filter that has not been designed.
  EXPECT_EQ(f.FFTSize, 0);
  EXPECT_EQ(f.Kernel.Count(), 0);
}

TEST(ZMultibandContainersTest, DelayLinesSurviveGrowthOfTheirArrays) {
  ZDelayLineArrayList bands;
  bands.SetCount(1, true);
  bands[0].SetCount(1, true);
  // A delay of three samples, so the first input, 1, comes out with the fourth sample processed.
  bands[0][0].SetLength(3);
  const float in[4] = {1, 2, 3, 4};
  float out[4];
  bands[0][0].Process(in, out, 2);
  // The records move when the arrays grow; the line keeps its content.
  bands.SetCount(9, true);
  bands[0].SetCount(9, true);
  bands[0][0].Process(in + 2, out, 2);
  // The six inputs give 0, 0, 0, 1, 2, 3. The second call wrote the third and fourth into out[0]
  // and out[1]; this one adds the 2 and 3.
  bands[0][0].Process(in, out + 2, 2);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], 2.0f);
  EXPECT_EQ(out[3], 3.0f);
}

} // namespace

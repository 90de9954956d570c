/*
 * Checks the moving maximum's window sizes, restart rules and results. The set-up tests change the
 * length and then look at the buffers, the deque state and the running maximum. The result tests
 * run Process in place and compare with hand-worked values or with a direct scan of each window.
 */
#include "library/dsp/ZMovingMaximum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(ZMovingMaximum, ShortLengthsGiveOneSampleWindow) {
  for (int32_t length : {-5, 0, 1}) {
    // Starting at 64 makes each SetLength a real change that has to shrink the buffers to one
    // entry.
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
  // One object goes through all the cases, so the buffers are resized from whatever the previous
  // length left: 3 rounds up to 4, while 512 stays and 513 jumps to 1024.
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
  // The length is unchanged and no reset is asked for, so the planted values must survive.
  m.SetLength(100, false);
  EXPECT_EQ(m.GetRunningMaximum(), 0.75f);
  EXPECT_EQ(m.Values()[7], 0.5f);

  // A planted index shows that the restart clears the index buffer as well as the values.
  m.Indices()[0] = 9;
  m.SetLength(100, true);
  EXPECT_EQ(m.GetRunningMaximum(), -3.4e38f);
  EXPECT_EQ(double(m.GetRunningMaximum()), -3.3999999521443642e+38);
  EXPECT_EQ(m.Values()[7], 0.0f);
  EXPECT_EQ(m.Indices()[0], 0);
  EXPECT_EQ(m.GetDequeCount(), 1);
  EXPECT_EQ(m.GetDequeHead(), 0);
  EXPECT_EQ(m.GetWritePosition(), 0);

  // A new length within the same capacity keeps the storage.
  m.SetLength(120, false);
  // Lengths 100 and 120 both round up to a capacity of 128, so the pointer must not change.
  EXPECT_EQ(m.Values().Items(), storage);
}

TEST(ZMovingMaximum, PartialReleaseFreesTheValues) {
  ZMovingMaximum m(32);
  m.ReleasePartial();
  EXPECT_EQ(m.Values().Capacity(), 0);
  EXPECT_EQ(m.Values().Count(), 0);
}

// Takes x by value because Process writes its results over the input.
std::vector<float> Windowed(int32_t length, std::vector<float> x) {
  ZMovingMaximum m(length);
  m.Process(x.data(), int32_t(x.size()));
  return x;
}

TEST(ZMovingMaximum, MaximumOfTheLastSamples) {
  EXPECT_EQ(Windowed(2, {3, 1, 4, 1, 5}), (std::vector<float>{3, 3, 4, 4, 5}));
  // The 5 at index 1 still counts at index 3; at index 4 the window holds 2, 2, 1 and the maximum
  // falls to 2.
  EXPECT_EQ(Windowed(3, {1, 5, 2, 2, 1, 0}), (std::vector<float>{1, 5, 5, 5, 2, 2}));
  EXPECT_EQ(Windowed(1, {2, -1, 3}), (std::vector<float>{2, -1, 3}));
  // Negative input after a restart: the zeroed window does not count.
  EXPECT_EQ(Windowed(4, {-3, -5, -4}), (std::vector<float>{-3, -3, -3}));
}

TEST(ZMovingMaximum, ConstantInputKeepsOneEntry) {
  ZMovingMaximum m(16);
  std::vector<float> x(100, 0.5f);
  m.Process(x.data(), 100);
  // Deque values decrease strictly, so an equal newcomer cannot sit beside the old entry and the
  // count stays at one.
  EXPECT_EQ(m.GetDequeCount(), 1);
  EXPECT_EQ(x.back(), 0.5f);
}

TEST(ZMovingMaximum, RandomInputEqualsAWindowScan) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 4), block(1, 70);
  for (int32_t n = 1; n <= 64; ++n) {
    std::vector<float> x(600);
    // Runs of repeated values make ties that the deque must handle.
    for (size_t i = 0; i < x.size(); ++i) x[i] = i > 0 && pick(random) == 0 ? x[i - 1] : value(random);
    ZMovingMaximum m(n);
    std::vector<float> y = x;
    for (size_t at = 0; at < y.size();) {
      // Blocks of 1 to 70 samples fall both below and above the window length, so the state must
      // carry over any split.
      const int32_t count = std::min(int32_t(y.size() - at), block(random));
      m.Process(y.data() + at, count);
      at += size_t(count);
    }
    for (size_t i = 0; i < x.size(); ++i) {
      // First index of the window, cut at the start of the signal: with n = 4, i = 2 gives 0 and i
      // = 5 gives 2.
      const size_t from = i + 1 >= size_t(n) ? i + 1 - size_t(n) : 0;
      ASSERT_EQ(y[i], *std::max_element(x.begin() + long(from), x.begin() + long(i) + 1)) << n << " " << i;
    }
  }
}

} // namespace

/*
 * Checks the running mean against values worked out by hand, against one-sample calls and against
 * a sum computed afresh, with blocks that cross the end of the ring. The position, the sum and the
 * window contents persist between calls, so they are checked as well. The last test covers the
 * starting state of a level detector and its windows.
 */
#include "library/dsp/ZMovingAverage.h"

#include "library/dsp/ZLevelDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(ZMovingAverage, MeanOfTheLastSamples) {
  ZMovingAverage m;
  m.SetLength(4.0);
  std::vector<float> x{1, 1, 1, 1, 0};
  // Unfilled slots count as 0 and the divisor is 4 from the start, so the first result is 0.25;
  // the fifth sample, 0, replaces a 1 and leaves 3 / 4.
  m.Process(x.data(), x.data(), 5);
  EXPECT_EQ(x, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.75f}));
  // Rounding never leaves a negative mean: -0.1 + 0.1 may sum to a tiny negative.
  std::vector<float> y{-0.1f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f};
  m.Reset();
  m.Process(y.data(), y.data(), 6);
  for (float v : y) EXPECT_GE(v, 0.0f);
}

TEST(ZMovingAverage, LengthsAndCapacities) {
  struct Case {
    double length;
    int32_t n, capacity;
  } cases[] = {{0.9, 1, 1}, {-3.0, 1, 1}, {4.7, 4, 4}, {8.0, 8, 8}, {9.0, 9, 16}, {100.0, 100, 128}, {20.0, 20, 32}};
  ZMovingAverage m;
  // One object takes the lengths in turn: 9 outgrows 8 and gets 16, while going from 100 to 20
  // gives up the 128 for exactly 32.
  for (const Case& c : cases) {
    m.SetLength(c.length);
    EXPECT_EQ(m.GetLength(), c.n) << c.length;
    EXPECT_EQ(m.GetCapacity(), c.capacity) << c.length;
    EXPECT_DOUBLE_EQ(m.GetReciprocalLength(), 1.0 / c.n);
  }
}

TEST(ZMovingAverage, AnUnchangedLengthKeepsTheWindow) {
  ZMovingAverage m;
  m.SetLength(3.0);
  const float x[2] = {3, 3};
  m.Push(x, 2);
  // 3.5 truncates to 3, so the window stays and its mean is (3 + 3 + 0) / 3 = 2.
  m.SetLength(3.5);
  EXPECT_DOUBLE_EQ(m.GetMean(), 2.0);
  m.SetLength(5.0);
  EXPECT_EQ(m.GetMean(), 0.0);
}

TEST(ZMovingAverage, PushKeepsTheLastValuesOfALongBlock) {
  ZMovingAverage m;
  m.SetLength(3.0);
  const float a[2] = {7, 8};
  m.Push(a, 2);  // shorter than the window: replaces the oldest values
  EXPECT_DOUBLE_EQ(m.GetSum(), 15.0);
  const float b[5] = {1, 2, 3, 4, 5};
  m.Push(b, 5);
  EXPECT_EQ(std::vector<float>(m.Values(), m.Values() + 3), (std::vector<float>{3, 4, 5}));
  EXPECT_DOUBLE_EQ(m.GetSum(), 12.0);
  EXPECT_EQ(m.GetPosition(), 0);
  // The window goes on from there: 6 replaces the oldest (3).
  float c[1] = {6};
  m.Process(c, c, 1);
  EXPECT_FLOAT_EQ(c[0], 5.0f);
}

TEST(ZMovingAverage, ProcessOverRingWrapsAndEdgeCounts) {
  ZMovingAverage m;
  m.SetLength(4.0);
  std::vector<float> x{1, 1, 1, 1, 1};
  m.Process(x.data(), x.data(), 5);
  EXPECT_EQ(x, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(m.GetPosition(), 1);
  // A count of 0 (or below) changes nothing.
  float none[1] = {9.0f};
  m.Process(none, none, 0);
  m.Push(none, 0);
  m.Push(none, -3);
  EXPECT_EQ(none[0], 9.0f);
  EXPECT_EQ(m.GetPosition(), 1);
  EXPECT_DOUBLE_EQ(m.GetSum(), 4.0);
  // A long block across several wraps equals one sample at a time.
  ZMovingAverage a, b;
  a.SetLength(5.0);
  b.SetLength(5.0);
  std::vector<float> block(23), single(23);
  // Multiples of 0.5 add up without rounding here, so the four-at-a-time sums and the single steps
  // can be compared for equality.
  for (int32_t i = 0; i < 23; ++i) block[size_t(i)] = float(i % 4) * 0.5f;
  single = block;
  a.Process(block.data(), block.data(), 23);
  for (int32_t i = 0; i < 23; ++i) b.Process(&single[size_t(i)], &single[size_t(i)], 1);
  EXPECT_EQ(block, single);
}

TEST(ZMovingAverage, ProcessInBlocksFollowsTheExactMean) {
  // Four samples a step and the one-by-one tail, across ring wraps, against the mean of
  // the window computed afresh.
  ZMovingAverage m;
  m.SetLength(37.0);
  std::vector<float> x(1000);
  uint32_t state = 12345;
  for (float& v : x) {
    state = state * 1664525u + 1013904223u;
    v = float(state >> 8) / float(1 << 24);
  }
  std::vector<float> out(x.size());
  // The sizes run 1, 4, 7, 10, 13, 3, 6 and so on, staying within 3 to 15 after the first, so
  // steps and tails meet the ring's end at changing places.
  for (size_t done = 0, block = 1; done < x.size(); done += block, block = block % 13 + 3) {
    const size_t n = std::min(block, x.size() - done);
    m.Process(x.data() + done, out.data() + done, int32_t(n));
  }
  for (size_t i = 0; i < x.size(); ++i) {
    double sum = 0.0;
    for (size_t j = i >= 36 ? i - 36 : 0; j <= i; ++j) sum += x[j];
    ASSERT_NEAR(out[i], sum / 37.0, 2e-6) << i;
  }
}

TEST(ZMovingAverage, ANegativeRunningSumGivesZero) {
  ZMovingAverage m;
  m.SetLength(3.0);
  m.SetSum(-1e-3);  // drift of the running sum below 0
  std::vector<float> y(4, 0.0f);
  m.Process(y.data(), y.data(), 4);
  for (float v : y) {
    EXPECT_EQ(v, 0.0f);
    // -0.0 compares equal to 0, so the sign bit needs its own check.
    EXPECT_FALSE(std::signbit(v));
  }
}

TEST(ZMovingAverage, PushOfALongBlockDropsTheDrift) {
  ZMovingAverage m;
  m.SetLength(4.0);
  // A sum that doesn't match the window: a short push would carry the 123 on, but 6 values in a
  // window of 4 have it recomputed as 3 + 4 + 5 + 6 = 18.
  m.SetSum(123.0);
  const float x[6] = {1, 2, 3, 4, 5, 6};
  m.Push(x, 6);
  EXPECT_EQ(std::vector<float>(m.Values(), m.Values() + 4), (std::vector<float>{3, 4, 5, 6}));
  EXPECT_EQ(m.GetPosition(), 0);
  EXPECT_DOUBLE_EQ(m.GetSum(), 18.0);
}

TEST(ZLevelDetectorTest, NewChannelHasOneSampleWindows) {
  ZLevelDetector d;
  EXPECT_EQ(d.SettleReference, -1.0);
  EXPECT_EQ(d.RMSWindow.GetLength(), 1);
  EXPECT_EQ(d.HoldWindow.GetLength(), 1);
  EXPECT_EQ(d.HoldWindow.GetRunningMaximum(), ZMovingMaximum::kFloor);
  EXPECT_EQ(d.Envelope, 0.0);
  EXPECT_EQ(d.Detector, nullptr);
}

} // namespace

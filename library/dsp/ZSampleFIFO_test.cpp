/*
 * Drives the queue through its states one at a time (first push, emptying, wrapping,
 * straightening) and then with random traffic compared against a deque. Samples are mostly
 * consecutive numbers, so a lost, repeated or reordered one shows up as a mismatch.
 */
#include "library/dsp/ZSampleFIFO.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<float> Count(int first, int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), float(first));
  return v;
}

std::vector<float> PopAll(ZSampleFIFO& q) {
  std::vector<float> v(size_t(q.Fill()));
  q.Pop(v.data(), q.Fill());
  return v;
}

TEST(ZSampleFIFOTest, FirstPushSizesTheRing) {
  ZSampleFIFO q;
  q.Push(Count(0, 5).data(), 5);
  EXPECT_EQ(q.RingSize(), 8);
  EXPECT_EQ(q.Fill(), 5);
  EXPECT_EQ(q.ReadPosition(), 0);
  EXPECT_FALSE(q.IsWrapped());
  // A null pointer is fine here because a count of 0 returns before the source is read.
  q.Push(nullptr, 0);
  q.PushValue(1.0f, -3);
  EXPECT_EQ(q.Fill(), 5);
}

TEST(ZSampleFIFOTest, EmptyingRewindsToSlotZero) {
  ZSampleFIFO q;
  q.Push(Count(0, 6).data(), 6);
  std::vector<float> out(6);
  q.Pop(out.data(), 4);
  EXPECT_EQ(q.ReadPosition(), 4);
  q.Pop(out.data() + 4, 2);
  EXPECT_EQ(out, Count(0, 6));
  EXPECT_EQ(q.ReadPosition(), 0);
  EXPECT_FALSE(q.IsWrapped());
  // The next push starts at slot 0 and needs no growth.
  q.Push(Count(10, 8).data(), 8);
  EXPECT_EQ(q.RingSize(), 8);
  EXPECT_EQ(PopAll(q), Count(10, 8));
}

TEST(ZSampleFIFOTest, PushWrapsBeforeTheReadPosition) {
  ZSampleFIFO q;
  q.Push(Count(0, 8).data(), 8);
  std::vector<float> out(5);
  q.Pop(out.data(), 5);                      // read 5, fill 3
  q.Push(Count(8, 4).data(), 4);             // no room behind: slots 0..3
  EXPECT_TRUE(q.IsWrapped());
  EXPECT_EQ(q.RingSize(), 8);
  EXPECT_EQ(q.Fill(), 7);
  // A push into the gap that is left stays wrapped and in place.
  q.PushValue(12.0f, 1);
  EXPECT_EQ(q.RingSize(), 8);
  EXPECT_EQ(q.ReadPosition(), 5);
  // This pop crosses the ring's end: three samples from slots 5 to 7, then five from slots 0 to 4.
  EXPECT_EQ(PopAll(q), Count(5, 8));
  EXPECT_FALSE(q.IsWrapped());
  EXPECT_EQ(q.ReadPosition(), 0);
}

TEST(ZSampleFIFOTest, PushBeyondTheGapStraightensAndGrows) {
  ZSampleFIFO q;
  q.Push(Count(0, 8).data(), 8);
  std::vector<float> out(5);
  q.Pop(out.data(), 5);
  q.Push(Count(8, 4).data(), 4);             // wrapped, gap of 1
  // Three samples do not fit the gap of 1. Read 5 plus fill 7 needs 12 slots, so the ring grows to
  // 16, the queue moves to slots 0 to 6 and the new samples land in 7 to 9.
  q.Push(Count(12, 3).data(), 3);
  EXPECT_FALSE(q.IsWrapped());
  EXPECT_EQ(q.ReadPosition(), 0);
  EXPECT_EQ(q.RingSize(), 16);
  EXPECT_EQ(PopAll(q), Count(5, 10));
}

TEST(ZSampleFIFOTest, LinearizeMovesTheQueueToTheFront) {
  ZSampleFIFO q;
  q.Push(Count(0, 8).data(), 8);
  std::vector<float> out(6);
  q.Pop(out.data(), 6);
  // Read is 6 and fill 2, so these go to slots 0 to 2 and the queue is wrapped when Linearize
  // runs.
  q.Push(Count(8, 3).data(), 3);
  q.Linearize();
  EXPECT_EQ(q.ReadPosition(), 0);
  EXPECT_FALSE(q.IsWrapped());
  EXPECT_EQ(PopAll(q), Count(6, 5));
}

TEST(ZSampleFIFOTest, RandomTrafficMatchesADeque) {
  std::mt19937 random(11);
  // Kinds 2 and 3 both pop, so pops are about as frequent as the two pushes together. Size 0 is
  // drawn too and must change nothing.
  std::uniform_int_distribution<int> size(0, 40), kind(0, 3);
  ZSampleFIFO q;
  std::deque<float> model;
  // Stays at or below 20000 x 40 = 800000, where float still holds whole numbers exactly.
  float next = 0.0f;
  int most = 0;
  for (int step = 0; step < 20000; ++step) {
    const int n = size(random);
    switch (kind(random)) {
      case 0: {
        std::vector<float> v = Count(int(next), n);
        next += float(n);
        q.Push(v.data(), n);
        model.insert(model.end(), v.begin(), v.end());
        break;
      }
      case 1:
        // Negative values cannot be mistaken for the counted samples, which start at 0.
        q.PushValue(-1.0f - float(n), n);
        model.insert(model.end(), size_t(n), -1.0f - float(n));
        break;
      default: {
        const int m = std::min(n, int(model.size()));
        std::vector<float> got(static_cast<size_t>(m));
        q.Pop(got.data(), m);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), model.begin())) << step;
        model.erase(model.begin(), model.begin() + m);
      }
    }
    ASSERT_EQ(q.Fill(), int(model.size())) << step;
    most = std::max(most, q.Fill());
    // An unwrapped queue must end inside the ring; a wrapped one passes the end by design, so only
    // its read position is checked.
    ASSERT_LE(q.ReadPosition() + (q.IsWrapped() ? 0 : q.Fill()), q.RingSize()) << step;
  }
  // The ring grows only for a queue that does not fit: never beyond twice the longest one.
  int bound = 8;
  while (bound < 2 * most) bound <<= 1;
  // A longest queue of 100 samples, for example, gives a bound of 256.
  EXPECT_LE(q.RingSize(), bound);
}

} // namespace

#include "plugin/core/ZPassLine.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A ramp 1, 2, 3, ... from `first`, so every sample says where it came from.
std::vector<float> Ramp(int32_t first, int32_t n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = float(first + i + 1);
  return v;
}

// Sample i of a stream delayed by `delay`: 0 before the stream began.
float Late(int64_t i, int32_t delay) { return i - delay >= 0 ? float(i - delay + 1) : 0.0f; }

// A block longer than the room the delay leaves goes through in pieces, in place, and comes
// out exactly late, also across blocks; the blocks allocate nothing.
TEST(ZPassLine, DryBlocksComeOutLateInPiecesAndInPlace) {
  ZPassLine line;
  line.Reserve(2, 100);
  line.Adopt();
  ASSERT_EQ(line.Capacity(), 128);
  constexpr int32_t kDelay = 90, kBlock = 300;
  std::vector<float> left(kBlock), right(kBlock);
  for (int32_t k = 0; k < 3; ++k) {
    for (int32_t i = 0; i < kBlock; ++i) left[size_t(i)] = right[size_t(i)] = float(k * kBlock + i + 1);
    const float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {left.data(), right.data()};
    {
      ZAllocationCounter counter;
      line.Pass(ins, outs, 2, kBlock, kDelay);
      ASSERT_EQ(counter.Count(), 0);
    }
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_EQ(left[size_t(i)], Late(k * kBlock + i, kDelay)) << k << " " << i;
      ASSERT_EQ(right[size_t(i)], Late(k * kBlock + i, kDelay)) << k << " " << i;
    }
  }
}

// Storage grown by a set-up takes over the past: the first dry block after it reads what
// processed blocks wrote before; a missing input is written as silence.
TEST(ZPassLine, AGrownLineKeepsWhatTheOldOneHeld) {
  ZPassLine line;
  line.Reserve(1, 64);
  line.Adopt();
  std::vector<float> in = Ramp(0, 60);
  const float* ins[1] = {in.data()};
  line.Write(ins, 1, 60);
  line.Reserve(2, 1000);
  EXPECT_EQ(line.Capacity(), 64) << "adopted only by a block";
  line.Adopt();
  ASSERT_EQ(line.Capacity(), 1024);
  ASSERT_EQ(line.Channels(), 2);
  std::vector<float> next = Ramp(60, 10), out(10), second(10, 9.0f);
  const float* both[2] = {next.data(), nullptr};
  float* outs[2] = {out.data(), second.data()};
  line.Pass(both, outs, 2, 10, 50);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(out[size_t(i)], Late(60 + i, 50)) << i;
    EXPECT_EQ(second[size_t(i)], 0.0f) << i;
  }
  // No storage to grow into once it holds the request; a smaller request keeps it.
  line.Reserve(1, 100);
  line.Adopt();
  EXPECT_EQ(line.Capacity(), 1024);
}

// After a Forget the input from before it reads as silence, whether a dry block comes next
// (the set-up still holding the lock: nothing adopted) or a block that adopts the storage
// the set-up grew; the input after it comes out late as always, and nothing allocates.
TEST(ZPassLine, AfterAForgetTheEarlierInputReadsAsSilence) {
  for (bool adopt : {false, true}) {
    ZPassLine line;
    line.Reserve(1, 256);
    line.Adopt();
    const std::vector<float> before = Ramp(0, 200);
    const float* ins[1] = {before.data()};
    line.Write(ins, 1, 200);
    line.Reserve(1, 1000);
    line.Forget();
    if (adopt) line.Adopt();
    std::vector<float> block = Ramp(200, 100);
    const float* blockIns[1] = {block.data()};
    float* outs[1] = {block.data()};
    {
      ZAllocationCounter counter;
      line.Pass(blockIns, outs, 1, 100, 60);
      EXPECT_EQ(counter.Count(), 0);
    }
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(block[size_t(i)], i < 60 ? 0.0f : float(200 + i - 60 + 1)) << adopt << " " << i;
  }
}

// Without storage (no latency was ever asked for) a dry block is a plain copy.
TEST(ZPassLine, WithoutStorageAPassCopies) {
  ZPassLine line;
  line.Reserve(2, 0);
  line.Adopt();
  EXPECT_EQ(line.Capacity(), 0);
  std::vector<float> in = Ramp(0, 16), out(16);
  const float* ins[1] = {in.data()};
  float* outs[1] = {out.data()};
  line.Pass(ins, outs, 1, 16, 5);
  EXPECT_EQ(out, in);
}

} // namespace

/*
 * Pins the shared generator to exact states: a step from zero, the jrand48 sequence, the 48-bit
 * mask, a faked clock and draws from four threads. The state is process-wide, so each test first
 * makes a SavedRandomState, whose destructor puts the old state back. The exact comparisons hold
 * only while nothing else draws.
 */
#include "library/core/math/ZRandom.h"

#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Restores the shared state after a test that sets it.
struct SavedRandomState {
  uint64_t state = ZRandom::GetState();
  ~SavedRandomState() { ZRandom::SetState(state); }
};

TEST(ZRandom, StepFromZero) {
  SavedRandomState saved;
  ZRandom::SetState(0);
  // 0 * multiplier + 11 leaves 11 in the state, and 11 >> 16 makes the draw 0.
  EXPECT_EQ(ZRandom::Next32(), 0u);
  EXPECT_EQ(ZRandom::GetState(), 11u);
}

TEST(ZRandom, SequenceIsTheDrand48Family) {
  SavedRandomState saved;
  const uint64_t start = 0x1234ABCD5678ULL;
  ZRandom::SetState(start);
  // The C library's jrand48 steps the same generator on a caller-held state.
  unsigned short x[3] = {uint16_t(start), uint16_t(start >> 16), uint16_t(start >> 32)};
  for (int i = 0; i < 1000; ++i) {
    // jrand48 returns a signed value; the cast compares the same 32 bits.
    ASSERT_EQ(ZRandom::Next32(), uint32_t(jrand48(x))) << "draw " << i;
  }
  EXPECT_EQ(ZRandom::GetState(), uint64_t(x[0]) | uint64_t(x[1]) << 16 | uint64_t(x[2]) << 32);
}

TEST(ZRandom, StateKeeps48Bits) {
  SavedRandomState saved;
  ZRandom::SetState(~uint64_t(0));
  EXPECT_EQ(ZRandom::GetState(), ZRandom::kMask);
  ZRandom::Step();
  EXPECT_EQ(ZRandom::GetState() & ~ZRandom::kMask, 0u);
}

TEST(ZRandom, SeedTakesTheClockAsLow32Bits) {
  SavedRandomState saved;
  // The cast to 32 bits drops the 5 << 32 and leaves 77.
  ZFakeClock clock((int64_t(5) << 32) + 77);
  ZRandom::Seed();
  EXPECT_EQ(ZRandom::GetState(), 77u);
}

TEST(ZRandomThreads, ConcurrentDrawsTakeDistinctSuccessiveStates) {
  SavedRandomState saved;
  const uint64_t start = 42;
  ZRandom::SetState(start);
  constexpr int kThreads = 4;
  constexpr int kDraws = 20000;
  std::vector<std::vector<uint64_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread fills only its own vector, so the recording needs no lock.
    threads.emplace_back([&seen, t] {
      seen[t].reserve(kDraws);
      for (int i = 0; i < kDraws; ++i) seen[t].push_back(ZRandom::Step());
    });
  }
  for (std::thread& t : threads) t.join();

  std::vector<uint64_t> all;
  for (const auto& s : seen) all.insert(all.end(), s.begin(), s.end());
  std::vector<uint64_t> expected;
  uint64_t state = start;
  for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(state = ZRandom::Advance(state));
  EXPECT_EQ(ZRandom::GetState(), state);
  // Threads interleave in any order, so only the sorted lists can be compared; a lost update would
  // show as a duplicate.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected) << "every state of the sequence is handed out exactly once";
}

} // namespace

/*
 * Checks ScrambleBytes against ScrambleBytesScalar, and against its own undoing, since a second
 * pass with the same starting key restores the data. A call works on the bytes in place and
 * advances the key through the pointer, so two runs to be compared each need their own key
 * variable as well as their own data. The tests go through the dispatched call first, then take
 * single members from g_ScrambleBytes, and last make calls from several threads at once.
 */
#include "library/kernels/ZByteScrambler.h"

#include "library/kernels/testing/ZKernelLevels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The factor 37 is odd, so the values repeat only after 256 bytes and a shifted or skipped byte
// shows up: 11, 48, 85, and at i = 7 270 wraps to 14.
std::vector<uint8_t> Bytes(int n) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = uint8_t(i * 37 + 11);
  return v;
}

TEST(ZByteScrambler, TwicePassesRestoreAndAgreeOnKey) {
  std::vector<uint8_t> original = Bytes(101), data = original;
  uint8_t k1 = kScrambleSeed, k2 = kScrambleSeed;
  EXPECT_EQ(ScrambleBytes(data.data(), 101, &k1), 101);
  EXPECT_NE(data, original);
  ScrambleBytes(data.data(), 101, &k2);
  EXPECT_EQ(data, original);
  EXPECT_EQ(k1, k2);
}

TEST(ZByteScrambler, SplitCallsContinueTheSequence) {
  std::vector<uint8_t> whole = Bytes(10), split = whole;
  uint8_t a = 7, b = 7;
  ScrambleBytes(whole.data(), 10, &a);
  ScrambleBytes(split.data(), 3, &b);
  // b now holds the key as the first three bytes left it; starting again from 7 would break the
  // match.
  ScrambleBytes(split.data() + 3, 7, &b);
  EXPECT_EQ(whole, split);
  EXPECT_EQ(a, b);
}

TEST(ZByteScrambler, EmptyBlockChangesNothing) {
  uint8_t byte = 42, key = 9;
  EXPECT_EQ(ScrambleBytes(&byte, 0, &key), 0);
  // The count comes back as given, even when negative.
  EXPECT_EQ(ScrambleBytes(&byte, -5, &key), -5);
  EXPECT_EQ(byte, 42);
  EXPECT_EQ(key, 9);
}

// Every copy against the reference, through the kernel pointer at each level: lengths
// around the vector widths and the 128-byte key period, every starting key, and bytes
// after the block untouched.
TEST(ZByteScrambler, CopiesMatchTheReference) {
  std::vector<int> lengths;
  for (int n = 0; n <= 130; ++n) lengths.push_back(n);
  for (int n : {191, 192, 193, 255, 256, 257, 1000, 4099}) lengths.push_back(n);
  // Eight spare bytes per slice: three before the block, which starts at + 3, and five after it.
  const std::vector<uint8_t> original = Bytes(4099 + 8);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (int start = 0; start < 256; ++start) {
      for (const int n : lengths) {
        // Lengths 1000 and 4099 run for 16 keys only (0, 17, ... 255).
        if (n > 300 && start % 17 != 0) continue;
        std::vector<uint8_t> expected(original.begin(), original.begin() + n + 8), got = expected;
        uint8_t k1 = uint8_t(start), k2 = uint8_t(start);
        ScrambleBytesScalar(expected.data() + 3, n, &k1);
        ASSERT_EQ(ScrambleBytes(got.data() + 3, n, &k2), n);
        ASSERT_EQ(got, expected) << "level " << level << " key " << start << " length " << n;
        ASSERT_EQ(k2, k1) << "level " << level << " key " << start << " length " << n;
      }
    }
    EXPECT_TRUE(g_ScrambleBytes.HoldsChoiceFor(KernelDispatchLevel()));
  }
}

// The members of levels 7, 8 and 9 (AVX, AVX2, AVX-512; the last is the SSE2 member, so
// all of them run here) give the same bytes and key for every data offset and key.
TEST(ZByteScrambler, MembersOfTheAvxLevelsAreByteIdentical) {
  ASSERT_EQ(g_ScrambleBytes.Copy(KernelCopyForLevel(kInstructionSetAvx512)), &ScrambleBytesSse2);
  // The largest slice is 31 + 4099 + 8 = 4138 bytes, which fits.
  const std::vector<uint8_t> original = Bytes(4099 + 40);
  std::vector<int> lengths;
  for (int n = 0; n <= 67; ++n) lengths.push_back(n);
  lengths.push_back(4099);
  for (const int32_t level : {kInstructionSetAvx, kInstructionSetAvx2, kInstructionSetAvx512}) {
    const ZScrambleBytesFn member = g_ScrambleBytes.Copy(KernelCopyForLevel(level));
    // Calling a member directly passes by the dispatch, so the processor must be checked here.
    if (member == &ScrambleBytesAvx2 && DetectInstructionSet() < kInstructionSetAvx2) {
      std::printf("[ kernels  ] ScrambleBytes: the AVX2 member needs AVX2, not run on this processor\n");
      continue;
    }
    for (int offset = 0; offset < 32; ++offset) {
      for (const int n : lengths) {
        // 37 keys for short blocks, 6 for the long one.
        for (int start = 0; start < 256; start += n > 67 ? 51 : 7) {
          std::vector<uint8_t> expected(original.begin(), original.begin() + offset + n + 8), got = expected;
          uint8_t k1 = uint8_t(start), k2 = uint8_t(start);
          ScrambleBytesScalar(expected.data() + offset, n, &k1);
          ASSERT_EQ(member(got.data() + offset, n, &k2), n);
          ASSERT_EQ(got, expected) << "level " << level << " offset " << offset << " length " << n << " key " << start;
          ASSERT_EQ(k2, k1) << "level " << level << " offset " << offset << " length " << n << " key " << start;
        }
      }
    }
  }
}

TEST(ZByteScramblerThreads, FirstCallsRacedFromManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      std::vector<uint8_t> d = Bytes(64), copy = d;
      uint8_t k1 = kScrambleSeed, k2 = kScrambleSeed;
      ScrambleBytes(d.data(), 64, &k1);
      ScrambleBytes(d.data(), 64, &k2);
      EXPECT_EQ(d, copy);
    });
  }
  // Destroying a thread that is still joinable would end the program.
  for (auto& t : threads) t.join();
}

} // namespace

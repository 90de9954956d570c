#include "library/kernels/ZVectorGather.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZGuardedFloats.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorGatherAvx512Emulated_test.cpp).
ZVECTOR_GATHER_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;

class ZVectorGatherAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

// Inputs end at an inaccessible page: reading past the last element they need faults.
TEST_P(ZVectorGatherAtEveryLevel, ReadsNothingPastTheLastInput) {
  ZGuardedFloats four(4);
  float* in = four.AtEnd();
  for (int i = 0; i < 4; ++i) in[i] = float(i + 1);
  Floats left(3, 9.0f), right(3, 9.0f);
  ZGuardedFloats five(5);
  for (int i = 0; i < 5; ++i) five.AtEnd()[i] = float(i + 1);
  DeinterleaveStereo(left.data(), right.data(), five.AtEnd(), 5); // the odd last sample stays unread...
  EXPECT_EQ(left, (Floats{1.0f, 3.0f, 9.0f}));
  EXPECT_EQ(right, (Floats{2.0f, 4.0f, 9.0f}));
  DeinterleaveStereo(left.data(), right.data(), in + 3, 1); // ...and a single one writes nothing
  EXPECT_EQ(left[0], 1.0f);

  // Every stride and count up to two vectors past the widest step.
  for (int stride : {1, 2, 3, 4, 5, 8, 16, 17}) {
    for (int count = 1; count <= 40; ++count) {
      const int span = (count - 1) * stride + 1;
      ZGuardedFloats g{size_t(span)};
      float* src = g.AtEnd();
      for (int i = 0; i < span; ++i) src[i] = float(i);
      Floats out(size_t(count) + 1, -1.0f), sum(size_t(count) + 1, 0.5f);
      GatherStrided(out.data(), src, count, stride);
      GatherStridedAdd(sum.data(), src, count, stride);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(out[size_t(i)], float(i * stride)) << stride << " " << count << " " << i;
        ASSERT_EQ(sum[size_t(i)], 0.5f + float(i * stride)) << stride << " " << count << " " << i;
      }
      ASSERT_EQ(out[size_t(count)], -1.0f);
      ASSERT_EQ(sum[size_t(count)], 0.5f);
    }
  }
}

TEST_P(ZVectorGatherAtEveryLevel, StrideZeroNegativeAndAccumulating) {
  const Floats in = {7.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f};
  Floats out(9, 0.0f);
  GatherStrided(out.data(), in.data(), 9, 0);
  EXPECT_EQ(out, Floats(9, 7.0f));
  GatherStrided(out.data(), in.data() + 12, 9, -1);
  EXPECT_EQ(out, (Floats{12, 11, 10, 9, 8, 7, 6, 5, 4}));
  Floats acc = {1, 1, 1};
  GatherStridedAdd(acc.data(), in.data(), 3, 4);
  EXPECT_EQ(acc, (Floats{8.0f, 5.0f, 9.0f}));
  GatherStridedAdd(acc.data(), in.data() + 1, 3, 1);
  EXPECT_EQ(acc, (Floats{9.0f, 7.0f, 12.0f}));
}

// The downsampler compacts every factor-th sample to the front of its own buffer.
TEST_P(ZVectorGatherAtEveryLevel, CompactsInPlace) {
  for (int stride : {2, 3, 4, 8, 16}) {
    for (int offset : {0, 1, 5}) {
      const int count = 37;
      Floats buffer(size_t(offset + (count - 1) * stride + 1));
      for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = float(i);
      GatherStrided(buffer.data(), buffer.data() + offset, count, stride);
      for (int i = 0; i < count; ++i) ASSERT_EQ(buffer[size_t(i)], float(offset + i * stride)) << stride << " " << i;
    }
  }
  Floats buffer(42);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = float(i);
  GatherStrided(buffer.data(), buffer.data() + 5, 10, 4);
  EXPECT_EQ(Floats(buffer.begin(), buffer.begin() + 10), (Floats{5, 9, 13, 17, 21, 25, 29, 33, 37, 41}));
}

TEST_P(ZVectorGatherAtEveryLevel, EmptyCountsWriteNothing) {
  const float in[2] = {1.0f, 2.0f};
  for (int count : {0, -4}) {
    for (int stride : {-1, 0, 1, 2, 3, 4, 8, 16}) {
      float a = 42.0f;
      GatherStrided(&a, in, count, stride);
      GatherStridedAdd(&a, in, count, stride);
      EXPECT_EQ(a, 42.0f);
    }
    float l = 42.0f, r = 42.0f;
    DeinterleaveStereo(&l, &r, in, count);
    EXPECT_EQ(l + r, 84.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ZVectorGatherAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

TEST(ZVectorGather, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  std::vector<ZKernelCase> cases = {
      LevelKernelCase("DeinterleaveStereo", g_DeinterleaveStereo, DeinterleaveStereoScalar, ReferenceAtEveryLevel(DeinterleaveStereoScalar, DeinterleaveStereoAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n); }),
  };
  // count n arrays hold n inputs: a positive stride gathers n / stride outputs (so the
  // last one read is at most in[n - 1], and the guard after it is poisoned); stride 0
  // and -1 gather n outputs from in[0] and backwards from in[n - 1].
  for (int stride : {0, 1, 2, 3, 4, 5, 8, 16, 17, 256, -1}) {
    const std::string s = std::to_string(stride);
    auto call = [stride](auto f, A& a, int n) {
      if (stride > 0) f(a.F(0), a.F(1), n / stride, stride);
      else if (stride == 0) f(a.F(0), a.F(1), n, 0);
      else if (n > 0) f(a.F(0), a.F(1) + n - 1, n, stride);
      else f(a.F(0), a.F(1), n, stride);
    };
    cases.push_back(LevelKernelCase("GatherStrided " + s, g_GatherStrided, GatherStridedScalar, ReferenceAtEveryLevel(GatherStridedScalar, GatherStridedAvx512Emulated),
                      call));
    cases.push_back(LevelKernelCase("GatherStridedAdd " + s, g_GatherStridedAdd, GatherStridedAddScalar, ReferenceAtEveryLevel(GatherStridedAddScalar, GatherStridedAddAvx512Emulated),
                      call));
    if (stride >= 2) {
      // Compacting in place: out at the start of the same buffer.
      auto inPlace = [stride](auto f, A& a, int n) { f(a.F(1), a.F(1) + (n > 3 ? 3 : 0), (n - 3) / stride, stride); };
      cases.push_back(LevelKernelCase("GatherStrided in place " + s, g_GatherStrided, GatherStridedScalar, ReferenceAtEveryLevel(GatherStridedScalar, GatherStridedAvx512Emulated),
                      inPlace));
    }
  }
  RunKernelCopyTests(cases);
}

} // namespace

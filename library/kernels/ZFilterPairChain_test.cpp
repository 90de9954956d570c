/*
 * Runs the same noise through BiquadTwoPairsDouble and through the scalar reference, then compares
 * the samples and both histories. Each kernel level of the machine is forced in turn, and the
 * AVX-512 body on halves is added where AVX2 exists. Both sides are fed in equal pieces, so the
 * filter state has to carry over from one call to the next.
 */
#include "library/kernels/ZFilterPairChain.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZRandomBiquad.h"
#include "library/platform/ZDenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// The pair kernels' bodies on halves (ZBiquadKernelsAvx512Emulated_test.cpp).
ZBIQUAD_KERNEL_COPIES(Avx512Emulated)
ZBIQUAD_AVX_KERNEL_COPIES(Avx512Emulated)

namespace {

struct TwoPairs {
  // One seed gives one set of four filters, so two objects built from it start equal while each
  // advances its own histories.
  explicit TwoPairs(uint32_t seed) {
    std::mt19937 random(seed);
    for (ZBiquadFilter& f : stages) RandomStable(f, random);
    first = stages[0].ReservePairState(&stages[1], nullptr, nullptr);
    second = stages[2].ReservePairState(&stages[3], nullptr, nullptr);
  }
  ZBiquadFilter stages[4];
  ZFilterPairState* first;
  ZFilterPairState* second;
  double h1[8] = {}, h2[8] = {};
};

// The tolerance is absolute up to 1 and relative above it: 1e-9 for a want of 0.5, 1e-4 for
// 100000.
void ExpectClose(double got, double want, const char* what, size_t i) {
  ASSERT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what << " " << i;
}

// Every copy against the two pairs one after the other, over call lengths on both sides
// of the block step, and with the second pair unstable (it settles at the limit).
TEST(ZFilterPairChainTest, EveryCopyEqualsThePairsInSeries) {
  ZDenormalGuard guard;
  std::vector<int32_t> levels = KernelLevelsOnThisMachine();
  if (DetectInstructionSet() >= kInstructionSetAvx2) levels.push_back(-1);  // the AVX-512 body on halves
  for (const int32_t level : levels) {
    const ZForcedKernelLevel forced(level);
    if (level < 0) {
      // Installed by hand, helpers included, because the chain body itself calls the pair matrix
      // builder and hands its leftover samples to g_BiquadPairDouble.
      g_BiquadTwoPairsDouble.InstallForTesting(BiquadTwoPairsDoubleAvx512Emulated);
      g_CombineBiquadPair.InstallForTesting(CombineBiquadPairAvx512Emulated);
      g_BuildBiquadBlockMatrix.InstallForTesting(BuildBiquadBlockMatrixAvx512Emulated);
      g_BuildBiquadPairBlockMatrix.InstallForTesting(BuildBiquadPairBlockMatrixAvx512Emulated);
      g_BiquadPairDouble.InstallForTesting(BiquadPairDoubleAvx512Emulated);
    }
    for (const bool unstable : {false, true}) {
      // Lengths 1 and 5 stay below the 8 samples the AVX block loop needs, 8 is exactly two steps,
      // and 13 is three steps and one leftover sample.
      for (const int split : {1, 5, 8, 13, 64, 600}) {
        TwoPairs got(7), want(7);
        if (unstable) {
          for (TwoPairs* p : {&got, &want}) {
            p->stages[3].C1 = 1.3, p->stages[3].C2 = 0.0, p->stages[3].Changed = 1;
            p->second = p->stages[2].GetBlockMatrices(&p->stages[3]);
          }
        }
        const std::vector<float> noise = KernelTestSignal(600, 3);
        std::vector<double> y(noise.begin(), noise.end()), r = y;
        for (int at = 0; at < 600; at += split) {
          const int n = std::min(split, 600 - at);
          BiquadTwoPairsDouble(got.first, got.h1, got.second, got.h2, y.data() + at, n);
          BiquadTwoPairsDoubleScalar(want.first, want.h1, want.second, want.h2, r.data() + at, n);
        }
        SCOPED_TRACE(testing::Message() << "level " << level << ", unstable " << unstable << ", split " << split);
        for (size_t i = 0; i < y.size(); ++i) ExpectClose(y[i], r[i], "sample", i);
        for (size_t k = 0; k < 8; ++k) {
          ExpectClose(got.h1[k], want.h1[k], "first history", k);
          ExpectClose(got.h2[k], want.h2[k], "second history", k);
        }
        if (unstable) {
          // Compared exactly: the last sample has to sit on the limit, not near it.
          EXPECT_EQ(std::fabs(y.back()), 100000.0);
        }
      }
    }
  }
}

} // namespace

/*
 * Checks the cascade kernels against a plain evaluation of the biquad equation, then their edge
 * cases. The direct form runs over one shared buffer cut into blocks, with the histories carrying
 * the recursion from call to call. The indirect form is driven into its output limit, once by a
 * growing recursion and once by NaN input.
 */
#include "library/dsp/ZFilterCascade.h"

#include "library/dsp/ZBiquadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(ZFilterCascadeTest, EqualsSectionsInSeriesForAnySplitOfTheBlock) {
  ZFilterCascade<3> cascade;
  cascade[0].Setup(ZBiquadFilter::kLowPass, 3000.0, 48000.0, 0.9, 0.0);
  cascade[1].Setup(ZBiquadFilter::kPeak, 800.0, 48000.0, 2.0, 6.0);
  cascade[2].Setup(ZBiquadFilter::kHighPass6, 40.0, 48000.0, 0.7, 0.0);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> d(-1, 1);
  std::vector<float> x(700);
  for (float& v : x) v = d(random);
  // The written-out equation, in double through all three stages.
  std::vector<double> r(x.begin(), x.end());
  for (const ZBiquadFilter& f : cascade.Stages) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : r) {
      const double y = f.B0 * v + f.C1 * y1 + f.B1 * x1 + f.C2 * y2 + f.B2 * x2;
      x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
    }
  }
  // 256 fills one internal chunk exactly, while 300 and 700 cross a chunk boundary inside a call.
  // The histories start at zero for each split and must then survive from one call to the next.
  // Input and output are the same memory.
  for (int split : {1, 7, 256, 300, 700}) {
    BiquadState h[3] = {};
    std::vector<float> y = x;
    for (int at = 0; at < 700; at += split) {
      const int n = std::min(split, 700 - at);
      ProcessFilterCascade(cascade.Stages, h, 3, y.data() + at, y.data() + at, n, true);
    }
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], float(r[i]), 1e-6) << split << " " << i;
  }
}

TEST(ZFilterCascadeTest, NoStageCopiesAndNoCountDoesNothing) {
  const std::vector<float> x = {1, 2, 3};
  std::vector<float> y(3, 9.0f);
  // Null stages and histories are fine here because a stage count of 0 returns before either is
  // indexed.
  ProcessFilterCascade(nullptr, nullptr, 0, x.data(), y.data(), 3, true);
  EXPECT_EQ(y, x);
  ZBiquadFilter f;
  f.Setup(ZBiquadFilter::kLowPass, 100.0, 48000.0, 0.7, 0.0);
  BiquadState h;
  ProcessFilterCascade(&f, &h, 1, x.data(), y.data(), 0, true);
  EXPECT_EQ(h.x1, 0.0);
}

TEST(ZFilterCascadeTest, UnstableOrNaNSettlesAtTheLimit) {
  ZBiquadFilter f;
  f.B0 = 1.0;
  f.C1 = 2.0;  // y = x + 2 y1: grows without bound
  BiquadState h;
  ZBiquadFilter* stages[1] = {&f};
  BiquadState* histories[1] = {&h};
  // The outputs run 1, 3, 7 and so on as 2^n - 1, so the 17th (131071) is the first to be limited,
  // and 40 samples leave room to settle.
  std::vector<float> x(40, 1.0f), y(40);
  ProcessFilterCascadeIndirect(stages, histories, 1, x.data(), y.data(), 40, true);
  EXPECT_EQ(y.back(), 100000.0f);
  EXPECT_EQ(h.y1, 100000.0);
  x.assign(4, std::nanf(""));
  BiquadState fresh;
  // A fresh history is needed, as the old one already holds the limit and would hide a failure.
  histories[0] = &fresh;
  f.C1 = 0.0;
  ProcessFilterCascadeIndirect(stages, histories, 1, x.data(), y.data(), 4, true);
  EXPECT_EQ(y[0], 100000.0f);
  EXPECT_EQ(fresh.y1, 100000.0);
}

} // namespace

#include "library/kernels/testing/ZLaneMathModels.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

// ZLaneMathAvx2_test.cpp and ZLaneMathAvx512Emulated_test.cpp.
void LaneExpAvx2(float* out, const float* in, int count, int width);
void LaneLogAvx2(float* out, const float* in, int count, int width);
void LaneExpAvx512Emulated(float* out, const float* in, int count, int width);
void LaneLogAvx512Emulated(float* out, const float* in, int count, int width);

namespace {

using Lanes = void (*)(float* out, const float* in, int count, int width);

struct LaneForm {
  const char* name;
  Lanes exp, log;
  int width;
  bool avx512;
};

// Every lane width of both levels this processor can run (the AVX-512 forms on 256-bit
// halves); none without AVX2.
std::vector<LaneForm> Forms() {
  if (DetectInstructionSet() < kInstructionSetAvx2) {
    std::printf("[ kernels  ] lane functions: no AVX2 on this processor, only the models checked\n");
    return {};
  }
  return {{"AVX2 x4", LaneExpAvx2, LaneLogAvx2, 4, false},
          {"AVX2 x8", LaneExpAvx2, LaneLogAvx2, 8, false},
          {"AVX-512 x4", LaneExpAvx512Emulated, LaneLogAvx512Emulated, 4, true},
          {"AVX-512 x8", LaneExpAvx512Emulated, LaneLogAvx512Emulated, 8, true},
          {"AVX-512 x16", LaneExpAvx512Emulated, LaneLogAvx512Emulated, 16, true}};
}

bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Units in the last place of the float nearest to `exact`.
double Ulps(float got, double exact) {
  const float nearest = float(exact);
  const double ulp = double(std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity())) -
                     double(std::fabs(nearest));
  return std::fabs(double(got) - exact) / ulp;
}

std::vector<float> Apply(Lanes f, const std::vector<float>& in, int width) {
  std::vector<float> out(in.size());
  f(out.data(), in.data(), int(in.size()), width);
  return out;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ZLaneMath, WorkedValuesAtEveryLaneWidth) {
  // Each value in every lane position: 16 copies fill every width.
  const std::vector<float> exps = {0.0f, 88.0f, -88.0f, -kInf, kNaN, -100.0f, 100.0f, kInf};
  const std::vector<float> logs = {1.0f, 8.0f, 0.0f, -0.0f, 1e-40f, -1.0f, kInf, -kInf};
  for (const LaneForm& form : Forms()) {
    for (size_t v = 0; v < exps.size(); ++v) {
      const std::vector<float> e = Apply(form.exp, std::vector<float>(16, exps[v]), form.width);
      const std::vector<float> l = Apply(form.log, std::vector<float>(16, logs[v]), form.width);
      for (int lane = 0; lane < 16; ++lane) {
        ASSERT_TRUE(Same(e[size_t(lane)], LaneExpModel(exps[v]))) << form.name << " exp " << exps[v];
        ASSERT_TRUE(Same(l[size_t(lane)], LaneLogModel(logs[v], form.avx512))) << form.name << " log " << logs[v];
      }
    }
  }
  // The models' worked values, which the lanes equal bit for bit above.
  for (const bool avx512 : {false, true}) {
    EXPECT_EQ(LaneExpModel(0.0f), 1.0f);
    EXPECT_EQ(LaneExpModel(88.0f), kInf);
    EXPECT_EQ(LaneExpModel(100.0f), kInf);
    EXPECT_EQ(LaneExpModel(-88.0f), 0.0f);
    EXPECT_EQ(LaneExpModel(-100.0f), 0.0f);
    EXPECT_EQ(LaneExpModel(-kInf), 0.0f);
    EXPECT_TRUE(std::isnan(LaneExpModel(kNaN)));
    EXPECT_EQ(LaneLogModel(1.0f, avx512), 0.0f);
    EXPECT_EQ(LaneLogModel(8.0f, avx512), 2.0794415f);
    EXPECT_EQ(LaneLogModel(0.0f, avx512), -kInf);
    EXPECT_EQ(LaneLogModel(-0.0f, avx512), -kInf);
    EXPECT_EQ(LaneLogModel(1e-40f, avx512), -kInf);
    EXPECT_EQ(std::bit_cast<uint32_t>(LaneLogModel(-1.0f, avx512)), 0x7FC00101u);
    EXPECT_EQ(std::bit_cast<uint32_t>(LaneLogModel(-kInf, avx512)), 0x7FC00101u);
    EXPECT_EQ(LaneLogModel(kInf, avx512), kInf);
    // A power with base 0 and a positive exponent: ln 0 = -inf, times 2, exp gives 0.
    EXPECT_EQ(LaneExpModel(2.0f * LaneLogModel(0.0f, avx512)), 0.0f);
  }
}

// 2^20 inputs across each function's range: the lanes equal their models bit for bit, and
// the models stay within 2 ulp of the correctly rounded double result.
TEST(ZLaneMath, LanesEqualTheirModelsWithin2UlpOverTheirRanges) {
  const int n = 1 << 20;
  std::vector<float> expIn(static_cast<size_t>(n)), logIn(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    expIn[size_t(i)] = -87.29f + 174.58f * (float(i) / float(n));
    // Every normal float's exponent, with spread mantissas.
    logIn[size_t(i)] = std::bit_cast<float>(0x00800000u + uint32_t((uint64_t(i) * 0x7EFFFFFFull) / uint64_t(n)));
  }
  std::vector<float> expModel(static_cast<size_t>(n)), logModel[2];
  logModel[0].resize(size_t(n));
  logModel[1].resize(size_t(n));
  double worstExp = 0.0, worstLog[2] = {0.0, 0.0};
  for (size_t i = 0; i < size_t(n); ++i) {
    expModel[i] = LaneExpModel(expIn[i]);
    worstExp = std::max(worstExp, Ulps(expModel[i], std::exp(double(expIn[i]))));
    const double exact = std::log(double(logIn[i]));
    for (const int level : {0, 1}) {
      logModel[level][i] = LaneLogModel(logIn[i], level == 1);
      worstLog[level] = std::max(worstLog[level], Ulps(logModel[level][i], exact));
    }
  }
  EXPECT_LE(worstExp, 2.0);
  EXPECT_LE(worstLog[0], 2.0);
  EXPECT_LE(worstLog[1], 2.0);
  // The first lane that differs from its model, or -1.
  auto firstDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (!Same(a[i], b[i])) return int(i);
    }
    return -1;
  };
  for (const LaneForm& form : Forms()) {
    const int e = firstDifference(Apply(form.exp, expIn, form.width), expModel);
    EXPECT_EQ(e, -1) << form.name << " exp of " << (e >= 0 ? expIn[size_t(e)] : 0.0f);
    const int l = firstDifference(Apply(form.log, logIn, form.width), logModel[form.avx512]);
    EXPECT_EQ(l, -1) << form.name << " log of " << (l >= 0 ? logIn[size_t(l)] : 0.0f);
  }
}

} // namespace

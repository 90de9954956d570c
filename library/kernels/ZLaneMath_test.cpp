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

// ZLaneMathAvx2_test.cpp and ZLaneMathAvx512Emulated_test.cpp: function 0 exp, 1 log,
// 2 sine, 3 cosine, 4 a^b over whole groups of `width` lanes.
void LaneFunctionAvx2(int function, float* out, const float* a, const float* b, int count, int width);
void LaneFunctionAvx512Emulated(int function, float* out, const float* a, const float* b, int count, int width);

namespace {

enum Function { kExp, kLog, kSin, kCos, kPow };

struct LaneForm {
  const char* name;
  void (*run)(int, float*, const float*, const float*, int, int);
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
  return {{"AVX2 x4", LaneFunctionAvx2, 4, false},
          {"AVX2 x8", LaneFunctionAvx2, 8, false},
          {"AVX-512 x4", LaneFunctionAvx512Emulated, 4, true},
          {"AVX-512 x8", LaneFunctionAvx512Emulated, 8, true},
          {"AVX-512 x16", LaneFunctionAvx512Emulated, 16, true}};
}

float Model(Function f, float a, float b, bool avx512) {
  switch (f) {
    case kExp: return LaneExpModel(a);
    case kLog: return LaneLogModel(a, avx512);
    case kSin: return LaneSinModel(a);
    case kCos: return LaneCosModel(a);
    default: return LanePowModel(a, b, avx512);
  }
}

bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Units in the last place of the float nearest to `exact`.
double Ulps(float got, double exact) {
  const float nearest = std::fabs(float(exact));
  const double ulp = double(std::nextafter(nearest, std::numeric_limits<float>::infinity())) - double(nearest);
  return std::fabs(double(got) - exact) / ulp;
}

std::vector<float> Apply(const LaneForm& form, Function f, const std::vector<float>& a,
                         const std::vector<float>& b = {}) {
  std::vector<float> out(a.size());
  form.run(f, out.data(), a.data(), b.empty() ? a.data() : b.data(), int(a.size()), form.width);
  return out;
}

// The first lane that differs from the model, or -1.
int FirstDifference(const std::vector<float>& got, const std::vector<float>& want) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (!Same(got[i], want[i])) return int(i);
  }
  return -1;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ZLaneMath, WorkedValuesAtEveryLaneWidth) {
  struct Case {
    Function f;
    float a, b;
  };
  const std::vector<Case> cases = {
      {kExp, 0.0f, 0},   {kExp, 88.0f, 0}, {kExp, -88.0f, 0}, {kExp, -kInf, 0}, {kExp, kNaN, 0},
      {kExp, -100.0f, 0}, {kExp, 100.0f, 0}, {kLog, 1.0f, 0},  {kLog, 8.0f, 0},  {kLog, 0.0f, 0},
      {kLog, -0.0f, 0},  {kLog, 1e-40f, 0}, {kLog, -1.0f, 0},  {kLog, kInf, 0},  {kLog, -kInf, 0},
      {kSin, 0.0f, 0},   {kSin, -0.0f, 0},  {kCos, 0.0f, 0},   {kSin, 1.57079637f, 0}, {kSin, kNaN, 0},
      {kSin, 3e9f, 0},   {kCos, 3e9f, 0},   {kPow, 0.0f, 2.5f}, {kPow, 1.0f, 7.0f}, {kPow, -2.0f, 2.0f}};
  for (const LaneForm& form : Forms()) {
    for (const Case& c : cases) {
      // The value in every lane position of a 16-lane block.
      const std::vector<float> got = Apply(form, c.f, std::vector<float>(16, c.a), std::vector<float>(16, c.b));
      for (const float v : got)
        ASSERT_TRUE(Same(v, Model(c.f, c.a, c.b, form.avx512))) << form.name << " function " << c.f << " of " << c.a;
    }
  }
  // The models' worked values, which the lanes equal bit for bit above.
  for (const bool avx512 : {false, true}) {
    EXPECT_EQ(LaneExpModel(0.0f), 1.0f);
    EXPECT_EQ(LaneExpModel(88.0f), kInf);  // above 87.3, although e^88 is a finite float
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
    EXPECT_EQ(LanePowModel(0.0f, 2.5f, avx512), 0.0f);
    EXPECT_EQ(LanePowModel(1.0f, 7.0f, avx512), 1.0f);
    EXPECT_TRUE(std::isnan(LanePowModel(-2.0f, 2.0f, avx512)));
  }
  EXPECT_TRUE(Same(LaneSinModel(0.0f), 0.0f));
  EXPECT_TRUE(Same(LaneSinModel(-0.0f), -0.0f));
  EXPECT_EQ(LaneCosModel(0.0f), 1.0f);
  EXPECT_NEAR(LaneSinModel(1.57079637f), 1.0f, 0x1p-24f);
  EXPECT_NEAR(LaneSinModel(0.785398163f), 0.70710677f, 0x1p-24f);
  EXPECT_TRUE(std::isnan(LaneSinModel(kNaN)));
  // The quadrant count overflows: sine 0 with the sign of y, cosine 1.
  EXPECT_TRUE(Same(LaneSinModel(3e9f), 0.0f));
  EXPECT_TRUE(Same(LaneSinModel(-3e9f), -0.0f));
  EXPECT_EQ(LaneCosModel(3e9f), 1.0f);
}

// 2^20 inputs across each function's range: the lanes equal their models bit for bit, and
// the models stay within their bounds of the correctly rounded double result: 2 ulp for
// exp (|x| < 87.3), log (every normal), sine and cosine (|y| <= 8192, measured against
// the ulp of 1 where the result is below 1 in magnitude: the reduction's error is
// absolute), (2 + 3 |y ln x|) ulp for the power: y ln x rounded to float and the
// logarithm's own error each move the exponent by up to about an ulp of it, which e^w
// multiplies by |w|.
TEST(ZLaneMath, LanesEqualTheirModelsWithinTheirBounds) {
  const int n = 1 << 20;
  for (const Function f : {kExp, kLog, kSin, kCos, kPow}) {
    std::vector<float> a(static_cast<size_t>(n)), b(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
      const float t = float(i) / float(n);
      switch (f) {
        case kExp: a[size_t(i)] = -87.29f + 174.58f * t; break;
        case kLog:  // every normal float's exponent, with spread mantissas
          a[size_t(i)] = std::bit_cast<float>(0x00800000u + uint32_t((uint64_t(i) * 0x7EFFFFFFull) / uint64_t(n)));
          break;
        case kSin:
        case kCos: a[size_t(i)] = -8192.0f + 16384.0f * t; break;
        case kPow:
          a[size_t(i)] = 1e-3f + 100.0f * t;
          b[size_t(i)] = float(int((int64_t(i) * 7919) % 2001) - 1000) / 100.0f;
          break;
      }
    }
    for (const bool avx512 : {false, true}) {
      std::vector<float> model(static_cast<size_t>(n));
      double worst = 0.0;
      for (size_t i = 0; i < size_t(n); ++i) {
        model[i] = Model(f, a[i], b[i], avx512);
        const double x = a[i];
        double e;
        switch (f) {
          case kExp: e = Ulps(model[i], std::exp(x)); break;
          case kLog: e = Ulps(model[i], std::log(x)); break;
          case kSin:
          case kCos: {
            const double exact = f == kSin ? std::sin(x) : std::cos(x);
            e = std::fabs(exact) < 1.0 ? std::fabs(model[i] - exact) / 0x1p-24 : Ulps(model[i], exact);
            break;
          }
          default: {
            const double exact = std::pow(x, double(b[i]));
            if (!(exact < 1e38 && exact > 1e-37)) continue;
            e = Ulps(model[i], exact) / (2.0 + 3.0 * std::fabs(double(b[i]) * std::log(x)));
            break;
          }
        }
        worst = std::max(worst, e);
      }
      EXPECT_LE(worst, f == kPow ? 1.0 : 2.0) << "function " << f << (avx512 ? " AVX-512" : " AVX2");
      for (const LaneForm& form : Forms()) {
        if (form.avx512 != avx512) continue;
        const int d = FirstDifference(Apply(form, f, a, b), model);
        EXPECT_EQ(d, -1) << form.name << " function " << f << " of " << (d >= 0 ? a[size_t(d)] : 0.0f);
      }
    }
  }
}

// Only |y| enters the reduction: sin(-y) = -sin(y) and cos(-y) = cos(y) bit for bit.
TEST(ZLaneMath, SineIsOddAndCosineEvenBitForBit) {
  std::vector<float> y(1 << 16), minus(y.size());
  for (size_t i = 0; i < y.size(); ++i) {
    y[i] = float(i) * 0.37f - 9000.0f;
    minus[i] = -y[i];
  }
  for (const LaneForm& form : Forms()) {
    const std::vector<float> s = Apply(form, kSin, y), sm = Apply(form, kSin, minus);
    const std::vector<float> c = Apply(form, kCos, y), cm = Apply(form, kCos, minus);
    for (size_t i = 0; i < y.size(); ++i) {
      ASSERT_TRUE(Same(sm[i], -s[i])) << form.name << " sin of " << y[i];
      ASSERT_TRUE(Same(cm[i], c[i])) << form.name << " cos of " << y[i];
    }
  }
}

} // namespace

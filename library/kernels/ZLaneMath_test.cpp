#include "library/kernels/testing/ZLaneMathModels.h"
#include "library/kernels/testing/ZSixteenLaneEstimate.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

// ZLaneMathAvx2_test.cpp and ZLaneMathAvx512Emulated_test.cpp: function 0 exp, 1 log,
// 2 sine, 3 cosine, 4 a^b over whole groups of `width` lanes.
void LaneFunctionAvx2(int function, float* out, const float* a, const float* b, int count, int width);
void LaneFunctionAvx512Emulated(int function, float* out, const float* a, const float* b, int count, int width);
// ZLaneMathAvx512_test.cpp: the real 512-bit forms (only where the processor has them).
void LaneFunctionAvx512(int function, float* out, const float* a, const float* b, int count, int width);
// The double lanes: function 0 exp, 1 log, 2 sine.
void LaneDoubleFunctionAvx2(int function, double* out, const double* a, int count, int width);
void LaneDoubleFunctionAvx512Emulated(int function, double* out, const double* a, int count, int width);
void LaneDoubleFunctionAvx512(int function, double* out, const double* a, int count, int width);

namespace {

enum Function { kExp, kLog, kSin, kCos, kPow, kTanh, kAtan };

struct LaneForm {
  const char* name;
  void (*run)(int, float*, const float*, const float*, int, int);
  int width;
  bool avx512;
  // The real 512-bit form: its 16 lanes take the processor's 14-bit estimate.
  bool processor = false;
};

// Every lane width of both levels this processor can run: the AVX-512 forms on 256-bit
// halves wherever it has AVX2, and the real ones where it has AVX-512 F, DQ, BW and VL;
// none without AVX2. The forms that ran are printed once.
std::vector<LaneForm> Forms() {
  const int32_t machine = DetectInstructionSet();
  static bool reported = false;
  if (!reported) {
    reported = true;
    std::printf("[ kernels  ] lane functions: %s\n",
                machine >= kInstructionSetAvx512 ? "AVX2, AVX-512 natively and on 256-bit halves"
                : machine >= kInstructionSetAvx2 ? "AVX2; AVX-512 on 256-bit halves only (not on this processor)"
                                                 : "no AVX2 on this processor, only the models checked");
  }
  if (machine < kInstructionSetAvx2) return {};
  std::vector<LaneForm> forms = {{"AVX2 x4", LaneFunctionAvx2, 4, false},
                                 {"AVX2 x8", LaneFunctionAvx2, 8, false},
                                 {"AVX-512 x4 on halves", LaneFunctionAvx512Emulated, 4, true},
                                 {"AVX-512 x8 on halves", LaneFunctionAvx512Emulated, 8, true},
                                 {"AVX-512 x16 on halves", LaneFunctionAvx512Emulated, 16, true}};
  if (machine >= kInstructionSetAvx512) {
    forms.push_back({"AVX-512 x4", LaneFunctionAvx512, 4, true, true});
    forms.push_back({"AVX-512 x8", LaneFunctionAvx512, 8, true, true});
    forms.push_back({"AVX-512 x16", LaneFunctionAvx512, 16, true, true});
  }
  return forms;
}

// `lanes`: the width of the lanes, which decides the reciprocal estimate of the tangents
// (ZSixteenLaneEstimate.h).
float Model(Function f, float a, float b, bool avx512, int lanes = 8) {
  switch (f) {
    case kExp: return LaneExpModel(a);
    case kLog: return LaneLogModel(a, avx512);
    case kSin: return LaneSinModel(a);
    case kCos: return LaneCosModel(a);
    case kTanh: return LaneTanhModel(a, lanes);
    case kAtan: return LaneAtanModel(a, lanes);
    default: return LanePowModel(a, b, avx512);
  }
}

// The model of `form`'s lanes: the real 16 lanes with the processor's 14-bit estimate.
float ModelOf(const LaneForm& form, Function f, float a, float b = 0.0f) {
  const ZSixteenLanesAs estimate(form.processor ? ZSixteenLanes::Processor : ZSixteenLanes::Halves);
  return Model(f, a, b, form.avx512, form.width);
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
        ASSERT_TRUE(Same(v, ModelOf(form, c.f, c.a, c.b))) << form.name << " function " << c.f << " of " << c.a;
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
        default: break;  // the tangents have a test of their own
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

// The hyperbolic tangent and the arctangent divide by a refined reciprocal estimate: the
// lanes equal their models (the same estimate instruction) bit for bit, and stay within
// 3 ulp of the library over their ranges; the worked values of their branches and edges.
TEST(ZLaneMath, TanhAndAtanLanes) {
  const int n = 1 << 18;
  for (const Function f : {kTanh, kAtan}) {
    std::vector<float> in(static_cast<size_t>(n)), model(static_cast<size_t>(n));
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
      const float x = (f == kTanh ? 12.0f : 60.0f) * (2.0f * float(i) / float(n) - 1.0f);
      in[size_t(i)] = x;
      model[size_t(i)] = Model(f, x, 0.0f, false);
      const double want = f == kTanh ? std::tanh(double(x)) : std::atan(double(x));
      worst = std::max(worst, std::fabs(want) < 1e-30 ? 0.0 : Ulps(model[size_t(i)], want));
    }
    EXPECT_LE(worst, 3.0) << "function " << f;
    for (const LaneForm& form : Forms()) {
      std::vector<float> own = model;
      if (form.processor && form.width == 16) {
        for (int i = 0; i < n; ++i) own[size_t(i)] = ModelOf(form, f, in[size_t(i)]);
        // The 14-bit estimate's model keeps the same bound.
        double worst14 = 0.0;
        for (int i = 0; i < n; ++i) {
          const double want = f == kTanh ? std::tanh(double(in[size_t(i)])) : std::atan(double(in[size_t(i)]));
          worst14 = std::max(worst14, std::fabs(want) < 1e-30 ? 0.0 : Ulps(own[size_t(i)], want));
        }
        EXPECT_LE(worst14, 3.0) << "function " << f << ", 14-bit estimate";
      }
      const int d = FirstDifference(Apply(form, f, in), own);
      EXPECT_EQ(d, -1) << form.name << " function " << f << " of " << (d >= 0 ? in[size_t(d)] : 0.0f);
    }
  }
  EXPECT_NEAR(LaneTanhModel(0.625f), std::tanh(0.625), 2e-7);  // the small branch
  EXPECT_NEAR(LaneTanhModel(std::nextafter(0.625f, 1.0f)), std::tanh(0.625), 3e-7);  // the middle one
  EXPECT_EQ(LaneTanhModel(50.0f), 1.0f);
  EXPECT_EQ(LaneTanhModel(44.0f), 1.0f);  // e^88 overflows: 1 without a NaN
  EXPECT_NEAR(LaneTanhModel(-2.0f), -0.9640276f, 2e-7f);
  EXPECT_TRUE(Same(LaneTanhModel(-0.3f), -LaneTanhModel(0.3f)));
  EXPECT_TRUE(Same(LaneAtanModel(0.0f), 0.0f));
  EXPECT_NEAR(LaneAtanModel(0.41421357f), 0.39269909f, 2e-7f);
  EXPECT_NEAR(LaneAtanModel(2.4142137f), 1.1780972f, 2e-7f);
  EXPECT_TRUE(Same(LaneAtanModel(-3.0f), -LaneAtanModel(3.0f)));
  EXPECT_TRUE(std::isnan(LaneAtanModel(kInf)));  // as its documents state
  for (const LaneForm& form : Forms()) {
    for (const float x : {0.625f, 44.0f, 50.0f, -2.0f, kNaN}) {
      const std::vector<float> got = Apply(form, kTanh, std::vector<float>(16, x));
      ASSERT_TRUE(Same(got[0], ModelOf(form, kTanh, x))) << form.name << " tanh of " << x;
    }
  }
}

// ---- Double lanes

struct DoubleForm {
  const char* name;
  void (*run)(int, double*, const double*, int, int);
  int width;
};

std::vector<DoubleForm> DoubleForms() {
  const int32_t machine = DetectInstructionSet();
  if (machine < kInstructionSetAvx2) return {};
  std::vector<DoubleForm> forms = {{"AVX2 x2", LaneDoubleFunctionAvx2, 2},
                                   {"AVX2 x4", LaneDoubleFunctionAvx2, 4},
                                   {"AVX-512 x2 on halves", LaneDoubleFunctionAvx512Emulated, 2},
                                   {"AVX-512 x4 on halves", LaneDoubleFunctionAvx512Emulated, 4},
                                   {"AVX-512 x8 on halves", LaneDoubleFunctionAvx512Emulated, 8}};
  if (machine >= kInstructionSetAvx512) {
    forms.push_back({"AVX-512 x2", LaneDoubleFunctionAvx512, 2});
    forms.push_back({"AVX-512 x4", LaneDoubleFunctionAvx512, 4});
    forms.push_back({"AVX-512 x8", LaneDoubleFunctionAvx512, 8});
  }
  return forms;
}

double DoubleModel(int f, double x) {
  return f == 0 ? LaneExpDoubleModel(x) : f == 1 ? LaneLogDoubleModel(x) : LaneSinDoubleModel(x);
}

bool SameDouble(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Units in the last place of a double result.
double DoubleUlps(double got, double want) {
  const double ulp = std::nextafter(std::fabs(want), std::numeric_limits<double>::infinity()) - std::fabs(want);
  return std::fabs(got - want) / ulp;
}

TEST(ZLaneMath, DoubleWorkedValuesAtEveryLaneWidth) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<int, double>> cases = {{0, 0.0},  {0, 709.0}, {0, -709.0}, {0, -inf}, {0, nan},
                                                     {1, 1.0},  {1, 0.0},   {1, -1.0},   {1, inf},  {1, 4e-320},
                                                     {1, -inf}, {2, 0.0},   {2, -0.0},   {2, 1e10}, {2, nan},
                                                     {2, inf}};
  for (const DoubleForm& form : DoubleForms()) {
    for (const auto& [f, x] : cases) {
      std::vector<double> in(8, x), out(8);
      form.run(f, out.data(), in.data(), 8, form.width);
      for (const double v : out) ASSERT_TRUE(SameDouble(v, DoubleModel(f, x))) << form.name << " " << f << " of " << x;
    }
  }
  EXPECT_EQ(LaneExpDoubleModel(0.0), 1.0);
  EXPECT_EQ(LaneExpDoubleModel(709.0), inf);
  EXPECT_EQ(LaneExpDoubleModel(-709.0), 0.0);
  EXPECT_EQ(LaneExpDoubleModel(-inf), 0.0);
  EXPECT_TRUE(std::isnan(LaneExpDoubleModel(nan)));
  EXPECT_EQ(LaneLogDoubleModel(1.0), 0.0);
  EXPECT_EQ(LaneLogDoubleModel(0.0), -inf);
  EXPECT_EQ(LaneLogDoubleModel(4e-320), -inf);
  EXPECT_EQ(std::bit_cast<uint64_t>(LaneLogDoubleModel(-1.0)), 0x7FF8000000000101ull);
  EXPECT_EQ(std::bit_cast<uint64_t>(LaneLogDoubleModel(-inf)), 0x7FF8000000000101ull);
  EXPECT_EQ(LaneLogDoubleModel(inf), inf);
  EXPECT_EQ(LaneExpDoubleModel(2.0 * LaneLogDoubleModel(0.0)), 0.0);  // 0^2
  EXPECT_EQ(LaneExpDoubleModel(7.0 * LaneLogDoubleModel(1.0)), 1.0);  // 1^7
  EXPECT_TRUE(SameDouble(LaneSinDoubleModel(-0.0), -0.0));
  EXPECT_TRUE(SameDouble(LaneSinDoubleModel(1e10), 0.0));  // the octant count overflows
  EXPECT_TRUE(std::isnan(LaneSinDoubleModel(inf)));
}

// 2^18 inputs per function: the lanes equal the models bit for bit; the models stay within
// 2 ulp of the library (sine: of the ulp of 1 below 1 in magnitude, |w| <= 8192).
TEST(ZLaneMath, DoubleLanesEqualTheirModelsNearTheLibrary) {
  const int n = 1 << 18;
  for (const int f : {0, 1, 2}) {
    std::vector<double> in(static_cast<size_t>(n)), model(static_cast<size_t>(n));
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
      const double t = double(i) / n;
      const double x = f == 0 ? -708.0 + 1416.0 * t
                              : f == 1 ? std::bit_cast<double>(0x0010000000000000ull + uint64_t(t * 0x7FD0000000000000ull))
                                       : -8192.0 + 16384.0 * t;
      in[size_t(i)] = x;
      model[size_t(i)] = DoubleModel(f, x);
      const double want = f == 0 ? std::exp(x) : f == 1 ? std::log(x) : std::sin(x);
      const double e = f == 2 && std::fabs(want) < 1.0 ? std::fabs(model[size_t(i)] - want) / 0x1p-53
                                                      : DoubleUlps(model[size_t(i)], want);
      worst = std::max(worst, e);
    }
    EXPECT_LE(worst, 2.0) << "function " << f;
    for (const DoubleForm& form : DoubleForms()) {
      std::vector<double> out(static_cast<size_t>(n));
      form.run(f, out.data(), in.data(), n, form.width);
      for (int i = 0; i < n; ++i)
        ASSERT_TRUE(SameDouble(out[size_t(i)], model[size_t(i)])) << form.name << " " << f << " of " << in[size_t(i)];
    }
  }
}

} // namespace

// The AVX-512 saturator routines on 256-bit halves (ZSimd.h), and the tests of the AVX
// levels' routines: the selectors, the level models bit for bit, the stepping, the curves
// against double references, the worked values and the antiderivative routines.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZSaturatorKernelsSimd.h"

#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZSaturatorModels.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;

struct Level {
  const char* name;
  bool avx512;  // the AVX-512 stepping (else AVX2's)
  // The estimate its 16-lane steps take, which the models take there too: the AVX-512 copy
  // itself the processor's 14-bit one, the body on halves the 12-bit one or the stand-in.
  ZSixteenLanes lanes;
  SaturatorSelectFn select;
};

// The AVX levels this processor runs: AVX2 and the AVX-512 body on halves where it has
// AVX2, the AVX-512 copy itself only on such a processor.
const std::vector<Level>& AvxLevels() {
  static const std::vector<Level> levels = [] {
    std::vector<Level> out;
    const int32_t machine = DetectInstructionSet();
    if (machine >= kInstructionSetAvx2) {
      out.push_back({"avx2", false, ZSixteenLanes::Halves, SaturatorSelectAvx2});
      out.push_back({"avx512 on halves", true, ZSixteenLanes::Halves, SaturatorSelectAvx512Emulated});
    }
    if (machine >= kInstructionSetAvx512) out.push_back({"avx512", true, ZSixteenLanes::Processor, SaturatorSelectAvx512});
    std::string ran;
    for (const Level& l : out) ran += std::string(" ") + l.name;
    std::printf("saturator routines run at:%s\n", ran.c_str());
    return out;
  }();
  return levels;
}

// The levels held to their models: those above, and the body on halves once more with the
// stand-in estimate in its 16-lane steps and its model's.
std::vector<Level> ModelLevels() {
  std::vector<Level> levels = AvxLevels();
  if (DetectInstructionSet() >= kInstructionSetAvx2)
    levels.push_back({"avx512 on halves, stand-in estimate", true, ZSixteenLanes::StandIn, SaturatorSelectAvx512Emulated});
  return levels;
}

ZSaturatorBlock BlockOf(const ZSaturator& s) {
  return {s.Amount, s.Threshold, s.EvenHarmonics, s.OutputGain, s.ClipLevel, s.InputScale, s.CurveScale, s.FoldDrive};
}

// A normalised set-up without anti-aliasing, then the owner's fields.
ZSaturator Configured(int type, double knee, float mix, float even) {
  ZSaturator s = SaturatorFieldsModel(type, knee);
  s.Amount = mix;
  s.EvenHarmonics = even;
  return s;
}

int VariantOf(bool knee, bool fold) {
  return knee ? (fold ? kKneeFoldModel : kKneeClipModel) : (fold ? kFoldModel : kClipModel);
}

float UlpsApart(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0.0f : 1e30f;
  if (a == b) return 0.0f;
  const auto key = [](float v) {
    const int32_t i = std::bit_cast<int32_t>(v);
    return i < 0 ? int64_t(INT32_MIN) - int64_t(i) : int64_t(i);
  };
  const int64_t d = key(a) - key(b);
  return float(d < 0 ? -d : d);
}

Floats Shape(SaturatorKernel k, const ZSaturator& s, const Floats& in, int count) {
  Floats out(size_t(count) + 1, -12345.0f);
  ZSaturatorState state;
  k(&s, &state, in.data(), out.data(), count);
  return out;
}

// Samples that reach every branch: zeros, the knee, full scale, fold points, the lane
// tanh's and arctangent's range ends, non-finite values and a spread in -3..3 (no fold
// argument reaches 2^31, where the fold is left open and the lane sine's overflow rule
// reaches across lanes).
Floats Signal() {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  Floats x = {0.0f, -0.0f, 1.0f, -1.0f, 0.99999994f, 1.0000001f, 0.35f, -0.35f, 0.34999999f, 1.5f, -2.0f, 2.25f,
              3.5f, -1e-30f, 1e-40f, nan, inf, -inf, 0.0658f, 0.0659f, 0.384f, 0.385f, 1.0e8f, -8388609.0f};
  const Floats spread = KernelTestSignal(217, 7);
  for (const float v : spread) x.push_back(v * 1.5f);
  return x;
}

TEST(ZSaturatorSelectors, EveryLevelHasTheTableOfItsRoutines) {
  struct Named {
    const char* name;
    SaturatorSelectFn select;
    bool avx;
  };
  std::vector<Named> selectors = {{"sse2", SaturatorSelectSse2, false},
                                  {"avx2", SaturatorSelectAvx2, true},
                                  {"avx512 on halves", SaturatorSelectAvx512Emulated, true}};
  if (DetectInstructionSet() >= kInstructionSetAvx512) selectors.push_back({"avx512", SaturatorSelectAvx512, true});
  const SaturatorKernel antialiased[7] = {
      SaturatorSineAntiAliasedAvx512,     SaturatorCubicAntiAliasedAvx512, SaturatorParabolicAntiAliasedAvx512,
      SaturatorRationalAntiAliasedAvx512, SaturatorTanhAntiAliasedAvx512,  SaturatorTanhApproxAntiAliasedAvx512,
      SaturatorAtanAntiAliasedAvx512};
  for (const Named& n : selectors) {
    SCOPED_TRACE(n.name);
    std::vector<SaturatorKernel> seen;
    for (uint32_t type = 0; type <= 8; ++type) {
      const int family = SaturatorFamilyModel(int(type));
      for (const uint32_t on : {1u, 0x80u, 0x1FFu}) {
        // With the first flag's low byte set: the family's antiderivative routine whatever
        // the others say.
        const SaturatorKernel aa = n.select(on, 0, 0, type);
        ASSERT_NE(aa, nullptr);
        EXPECT_EQ(n.select(on, 1, 1, type), aa);
        EXPECT_EQ(n.select(on, 1, 0, type), aa);
        if (n.avx) EXPECT_EQ(aa, antialiased[family]) << type;
        else EXPECT_EQ(aa, SaturatorSelectSse2(1, 0, 0, uint32_t(family)));
      }
      for (const uint32_t knee : {0u, 1u}) {
        for (const uint32_t fold : {0u, 1u}) {
          const SaturatorKernel k = n.select(0, knee, fold, type);
          ASSERT_NE(k, nullptr);
          // A flag of 256 counts as clear; types 7 and 8 share the rows of 1 and 6.
          EXPECT_EQ(n.select(256, 512 + knee, 256 + fold, type), k);
          EXPECT_EQ(n.select(0x100, knee * 0x301, fold * 0x201, type), k);
          EXPECT_EQ(k, n.select(0, knee, fold, uint32_t(family)));
          EXPECT_NE(k, n.select(1, knee, fold, type));
          if (type <= 6) seen.push_back(k);
        }
      }
    }
    EXPECT_EQ(n.select(0x200, 0x100, 0x400, 4), n.select(0, 0, 0, 4));
    for (size_t i = 0; i < seen.size(); ++i)
      for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    for (const uint32_t type : {9u, 10u, 0xFFFFFFFFu, 0x80000000u}) {
      for (const uint32_t flag : {0u, 1u}) {
        EXPECT_EQ(n.select(flag, flag, flag, type), nullptr) << type;
        EXPECT_EQ(n.select(flag, 0, 1 - flag, type), nullptr) << type;
      }
    }
  }
}

// Every routine of every type and variant, through the selector, against its level's
// model over counts that take each stepping, mixes and weights of the even term.
TEST(ZSaturatorRoutines, EqualTheirLevelModels) {
  const Floats x = Signal();
  const int counts[] = {0, 1, 3, 4, 7, 8, 11, 12, 15, 16, 20, 24, 28, 29, 31, 47, int(x.size())};
  for (const Level& level : ModelLevels()) {
    SCOPED_TRACE(level.name);
    const ZSixteenLanesAs estimate(level.lanes);
    for (int type = 0; type <= 8; ++type) {
      for (const bool knee : {false, true}) {
        for (const bool fold : {false, true}) {
          for (const float even : {0.0f, 0.6f}) {
            for (const float mix : {1.0f, 0.7f}) {
              const ZSaturator s = Configured(type, knee ? 0.35 : 0.0, mix, even);
              const SaturatorKernel k = level.select(0, knee, fold, uint32_t(type));
              for (const int n : counts) {
                const Floats got = Shape(k, s, x, n);
                Floats want(size_t(n) + 1, -12345.0f);
                SaturatorBlockModel(BlockOf(s), SaturatorFamilyModel(type), VariantOf(knee, fold), level.avx512,
                                    x.data(), want.data(), n);
                for (int i = 0; i <= n; ++i) {
                  ASSERT_TRUE(SameFloat(got[size_t(i)], want[size_t(i)])) << "type " << type << " knee " << knee << " fold " << fold << " even " << even
                                    << " mix " << mix << " count " << n << " at " << i << " x " << x[size_t(i)]
                                    << ": " << got[size_t(i)] << " vs " << want[size_t(i)];
                }
              }
              // In place gives the same as apart.
              Floats inPlace = x;
              ZSaturatorState state;
              k(&s, &state, inPlace.data(), inPlace.data(), int(x.size()));
              const Floats apart = Shape(k, s, x, int(x.size()));
              for (size_t i = 0; i < x.size(); ++i) ASSERT_TRUE(SameFloat(inPlace[i], apart[i])) << i;
            }
          }
        }
      }
    }
  }
}

TEST(ZSaturatorRoutines, StepAsTheLevelsList) {
  using P = ZSaturatorPath;
  const struct {
    int count;
    bool avx512;
    std::vector<std::pair<P, int>> runs;
  } cases[] = {
      {3, false, {{P::kSingle, 3}}},
      {4, false, {{P::kLanes4, 4}}},
      {7, false, {{P::kLanes4, 4}, {P::kSingle, 3}}},
      {12, false, {{P::kLanes8, 8}, {P::kLanes4, 4}}},
      {15, false, {{P::kLanes8, 8}, {P::kLanes4, 4}, {P::kSingle, 3}}},
      {16, true, {{P::kLanes16, 16}}},
      {20, true, {{P::kLanes16, 16}, {P::kLanes4, 4}}},
      {24, true, {{P::kLanes16, 16}, {P::kLanes8, 8}}},
      {28, true, {{P::kLanes16, 16}, {P::kLanes8, 8}, {P::kLanes4, 4}}},
      {31, true, {{P::kLanes16, 16}, {P::kLanes8, 8}, {P::kLanes4, 4}, {P::kSingle, 3}}},
      {47, true, {{P::kLanes16, 32}, {P::kLanes8, 8}, {P::kLanes4, 4}, {P::kSingle, 3}}},
  };
  for (const auto& c : cases) {
    std::vector<P> want;
    for (const auto& [path, n] : c.runs) want.insert(want.end(), size_t(n), path);
    ASSERT_EQ(int(want.size()), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(SaturatorPathAt(i, c.count, c.avx512), want[size_t(i)]) << c.count;
  }
  // The routines themselves: the arctangent clip of an input where the lane arctangent
  // and the library's differ shows which elements the single-sample path took.
  const ZSaturator s = Configured(6, 0.0, 1.0f, 0.0f);
  const ZSaturatorBlock p = BlockOf(s);
  float x = 0.0f;
  for (float v = 0.05f; v < 0.95f; v += 0.0137f) {
    if (!SameFloat(SaturatorElementModel(p, 6, kClipModel, false, false, P::kLanes8, v),
                   SaturatorElementModel(p, 6, kClipModel, false, false, P::kSingle, v)) &&
        !SameFloat(SaturatorElementModel(p, 6, kClipModel, false, true, P::kLanes8, v),
                   SaturatorElementModel(p, 6, kClipModel, false, true, P::kSingle, v))) {
      x = v;
      break;
    }
  }
  ASSERT_NE(x, 0.0f) << "no input tells the lanes from the single samples";
  for (const Level& level : ModelLevels()) {
    SCOPED_TRACE(level.name);
    const ZSixteenLanesAs estimate(level.lanes);
    const SaturatorKernel k = level.select(0, 0, 0, 6);
    for (const int n : {1, 3, 4, 7, 12, 15, 16, 20, 24, 28, 31, 32, 47}) {
      const Floats out = Shape(k, s, Floats(size_t(n), x), n);
      for (int i = 0; i < n; ++i) {
        const P path = SaturatorPathAt(i, n, level.avx512);
        const float want = SaturatorElementModel(p, 6, kClipModel, false, level.avx512, path, x);
        EXPECT_TRUE(SameFloat(out[size_t(i)], want)) << n << " " << i;
        // Every lane of a width gives the same; 4 and 8 lanes the same as each other.
        const P first = SaturatorPathAt(0, n, level.avx512);
        if (path != P::kSingle && (path == first || (path != P::kLanes16 && first != P::kLanes16))) {
          EXPECT_EQ(out[size_t(i)], out[0]) << n << " " << i;
        }
      }
    }
  }
  // Equal inputs: 32 give 32 equal outputs; 28 the first 16 equal and the last 12 equal.
  for (const Level& level : AvxLevels()) {
    if (!level.avx512) continue;
    SCOPED_TRACE(level.name);
    for (int type = 0; type <= 8; ++type) {
      const ZSaturator t = Configured(type, 0.0, 0.8f, 0.3f);
      const SaturatorKernel k = level.select(0, 0, 0, uint32_t(type));
      const Floats all = Shape(k, t, Floats(32, 0.43f), 32);
      for (int i = 1; i < 32; ++i) EXPECT_EQ(all[size_t(i)], all[0]) << type << " " << i;
      const Floats part = Shape(k, t, Floats(28, 0.43f), 28);
      for (int i = 1; i < 16; ++i) EXPECT_EQ(part[size_t(i)], part[0]) << type << " " << i;
      for (int i = 17; i < 28; ++i) EXPECT_EQ(part[size_t(i)], part[16]) << type << " " << i;
    }
  }
}

// The exact curve of a family at argument b (before OutputScale), in double.
double CurveOf(int family, double b) {
  switch (family) {
    case 0: return std::sin(b);
    case 1: return b - 0.15 * b * b - 0.15 * b * b * b;
    case 4: return std::tanh(b);
    case 5: return b * (27.0 + b * b) / (27.0 + 9.0 * b * b);
    default: return std::atan(b);
  }
}

double FoldOf(double v) {
  const double n = std::trunc(v), f = v - n;
  return std::fmod(n, 2.0) != 0.0 ? 1.0 - f : f;
}

// The shaped output with mix 1 and no even term, from the set-up's fields in double.
double Reference(const ZSaturator& s, int family, int variant, double x) {
  const double a = std::fabs(x), A = s.Threshold, g = s.OutputGain, C = s.ClipLevel, D = s.InputScale,
               S = s.CurveScale;
  const bool knee = variant == kKneeClipModel || variant == kKneeFoldModel;
  const bool clip = variant == kClipModel || variant == kKneeClipModel;
  // The curve section at distance w above the knee (w = a without a knee), before Gain.
  const auto section = [&](double w) {
    if (family == 2) return S * (1.0 - (w * D - 1.0) * (w * D - 1.0));
    if (family == 3) return w / (1.0 + (w * D) * (w * D));
    return S * CurveOf(family, w * D);
  };
  double m;
  if (knee && a < A) m = g * a;
  else if (clip && a >= 1.0) m = C;
  else if (!knee) m = section(variant == kFoldModel && a > 1.0 ? FoldOf(a) : a) * g;
  else {
    // The folded distance in float as the routines fold it: the fold's own rounding is
    // not the curve's error.
    const float w = float(a) - s.Threshold;
    const double folded = a > 1.0 ? double(FoldOf(double(w * s.FoldDrive))) * (1.0 - A) : double(w);
    m = (section(folded) + A) * g;
  }
  return x < 0.0 ? -m : m;
}

// Per family, how far the routines may stray from the double curve (in units of the last
// place of the result): the rounded argument and products, the refined quotients and the
// lane functions' own bounds. The parabola's clip form K - K t^2 cancels near 0 (0.008 at
// x = 0.004 from 1 - 0.992): its unit is the last place of the curve's half scale.
TEST(ZSaturatorRoutines, FollowTheirCurves) {
  const float bound[7] = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 3.0f, 3.0f};
  Floats x;
  for (int i = 0; i <= 3000; ++i) x.push_back(-3.0f + 0.002f * float(i));
  for (const Level& level : AvxLevels()) {
    SCOPED_TRACE(level.name);
    for (int type = 0; type <= 8; ++type) {
      const int family = SaturatorFamilyModel(type);
      for (const bool knee : {false, true}) {
        for (const bool fold : {false, true}) {
          const ZSaturator s = Configured(type, knee ? 0.35 : 0.0, 1.0f, 0.0f);
          const Floats out = Shape(level.select(0, knee, fold, uint32_t(type)), s, x, int(x.size()));
          float worst = 0.0f, worstAt = 0.0f;
          for (size_t i = 0; i < x.size(); ++i) {
            const float want = float(Reference(s, family, VariantOf(knee, fold), double(x[i])));
            // Near a zero of the curve (a fold to 0) the last place shrinks: measure there
            // against the curve's scale instead.
            float e = std::fabs(want) < 1e-3f ? std::fabs(out[i] - want) / 1.2e-10f : UlpsApart(out[i], want);
            if (family == 2 && std::fabs(want) < 0.5f) e = std::fabs(out[i] - want) / 5.9604645e-8f;
            if (e > worst) {
              worst = e;
              worstAt = x[i];
            }
          }
          EXPECT_LE(worst, bound[family]) << "type " << type << " knee " << knee << " fold " << fold << " at " << worstAt;
          std::printf("%s type %d knee %d fold %d: %.0f ulp\n", level.name, type, knee, fold, double(worst));
        }
      }
    }
  }
}

TEST(ZSaturatorRoutines, TanhMapsFullScaleToOneAndBelowItTheNormalisedCurve) {
  for (const Level& level : AvxLevels()) {
    const ZSaturator s = Configured(4, 0.0, 1.0f, 0.0f);
    const Floats x = {0.1f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f, 1.5f, 5.0f, -1.0f, -7.0f, -0.3f};
    Floats block;
    for (int r = 0; r < 3; ++r) block.insert(block.end(), x.begin(), x.end());
    const Floats out = Shape(level.select(0, 0, 0, 4), s, block, int(block.size()));
    for (size_t i = 0; i < block.size(); ++i) {
      const double v = block[i];
      const double want = std::fabs(v) >= 1.0 ? std::copysign(1.0, v) : std::tanh(M_PI * v) / std::tanh(M_PI);
      EXPECT_NEAR(out[i], want, 4e-7) << level.name << " " << v;
    }
  }
}

// The Parts' worked values, normalised, in a block of 31 equal samples (every path).
TEST(ZSaturatorRoutines, GiveTheWorkedValues) {
  const struct {
    int type;
    bool knee, fold;
    float mix, even, x, want;
  } cases[] = {
      {0, false, false, 1, 0, 0.5f, 0.70710677f},  {0, false, false, 1, 0, -0.5f, -0.70710677f},
      {0, false, false, 1, 0, 7.0f, 1.0f},         {0, false, false, 1, 0, -1.0f, -1.0f},
      {0, false, false, 0.5f, 0, 2.0f, 1.5f},      {0, false, false, 1, 0.8f, 0.5f, 0.741421f},
      {0, false, false, 1, 0.8f, -0.5f, -0.672792f}, {0, false, true, 1, 0, 1.5f, 0.70710677f},
      {0, false, true, 1, 0, 2.0f, 0.0f},          {0, false, true, 1, 0, -3.5f, -0.70710677f},
      {1, false, false, 1, 0, 0.5f, 0.705945f},    {1, false, false, 1, 0, 0.25f, 0.387939f},
      {1, false, false, 1, 0, 0.9f, 0.986828f},    {1, false, false, 1, 0, 3.0f, 1.0f},
      {1, false, false, 1, 0.5f, 0.5f, 0.727152f}, {1, false, false, 1, 0.5f, -0.5f, -0.684738f},
      {7, false, true, 1, 0, 1.5f, 0.705945f},     {7, false, true, 1, 0, 2.0f, 0.0f},
      {2, false, false, 1, 0, 0.5f, 0.75f},        {2, false, false, 1, 0, 0.25f, 0.4375f},
      {2, false, false, 1, 0.8f, 0.5f, 0.8f},      {2, false, false, 1, 0.8f, -0.5f, -0.7f},
      {2, false, true, 1, 0, 2.25f, 0.4375f},      {2, false, true, 1, 0, -3.5f, -0.75f},
      {2, true, false, 1, 0, 0.25f, 0.33333334f},  {2, true, false, 1, 0, 0.5f, 0.6666667f},
      {2, true, false, 1, 0, 0.75f, 0.9166667f},   {2, true, false, 1, 0, 1.0f, 1.0f},
      {3, false, false, 1, 0, 0.5f, 0.8f},         {3, false, false, 1, 0, 0.25f, 0.47058824f},
      {3, false, false, 1, 0.8f, 0.5f, 0.872f},    {3, false, false, 1, 0.8f, -0.5f, -0.728f},
      {3, true, false, 1, 0, 0.75f, 0.93333333f},  {3, false, true, 1, 0, -3.5f, -0.8f},
      {4, false, false, 1, 0, 0.5f, 0.9205842f},   {4, false, false, 1, 0, 0.1f, 0.3053545f},
      {4, false, false, 1, 0.8f, 0.5f, 1.0620971f}, {4, false, false, 1, 0.8f, -0.5f, -0.7790713f},
      {4, true, false, 1, 0, 0.25f, 0.3796152f},   {4, true, false, 1, 0, 0.75f, 0.9808791f},
      {5, false, false, 1, 0, 0.5f, 0.9285714f},   {5, false, false, 1, 0, 0.1f, 0.2922330f},
      {5, false, false, 1, 0.8f, 0.5f, 1.0755102f}, {5, false, false, 1, 0.8f, -0.5f, -0.7816327f},
      {5, true, false, 1, 0, 0.75f, 0.9821429f},   {5, false, true, 1, 0, -2.75f, -0.99418604f},
      {6, false, false, 1, 0, 0.5f, 0.8936011f},   {6, false, false, 1, 0, 0.1f, 0.3970247f},
      {6, false, false, 1, 0.8f, 0.5f, 1.0175386f}, {6, false, false, 1, 0.8f, -0.5f, -0.7696637f},
      {6, true, false, 1, 0, 0.25f, 0.4082031f},   {6, true, false, 1, 0, 0.75f, 0.9804658f},
      {8, false, true, 1, 0, 1.5f, 0.8936011f},    {8, false, true, 1, 0, 2.0f, 0.0f},
  };
  for (const Level& level : AvxLevels()) {
    for (const auto& c : cases) {
      const ZSaturator s = Configured(c.type, c.knee ? 0.5 : 0.0, c.mix, c.even);
      const Floats out = Shape(level.select(0, c.knee, c.fold, uint32_t(c.type)), s, Floats(31, c.x), 31);
      for (int i = 0; i < 31; ++i)
        ASSERT_NEAR(out[size_t(i)], c.want, 2e-6f) << level.name << " type " << c.type << " x " << c.x << " at " << i;
    }
  }
}

TEST(ZSaturatorRoutines, MixZeroPassesTheInputAndClipsTakeTheCeilingWithTheSign) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Floats x = {0.3f, -0.7f, 1.0f, -1.0f, 2.5f, -9.0f, nan, 0.0f, -0.0f, 1e-20f, 0.999f, -1.25f, 4.0f, -3.0f, 0.5f};
  for (const Level& level : AvxLevels()) {
    SCOPED_TRACE(level.name);
    for (int type = 0; type <= 8; ++type) {
      for (const bool knee : {false, true}) {
        for (const bool fold : {false, true}) {
          for (const float even : {0.0f, 0.9f}) {
            const ZSaturator s = Configured(type, knee ? 0.35 : 0.0, 0.0f, even);
            const Floats out = Shape(level.select(0, knee, fold, uint32_t(type)), s, x, int(x.size()));
            // (The single samples' x + 0 (c - x) turns -0 into +0.)
            for (size_t i = 0; i < x.size(); ++i)
              ASSERT_TRUE(out[i] == x[i] || (std::isnan(out[i]) && std::isnan(x[i]))) << type << " " << i;
          }
        }
      }
      // Clip variants at mix 1 without the even term: |x| >= 1 gives the ceiling with the
      // input's sign (the single samples' form x + (c - x) may move it by one place).
      for (const bool knee : {false, true}) {
        ZSaturator s = Configured(type, knee ? 0.35 : 0.0, 1.0f, 0.0f);
        s.ClipLevel = 0.8125f;
        const Floats big = {1.0f, -1.0f, 1.5f, -2.0f, 3.0f, -7.0f, 1.0f, 1.25f, -1.0000001f, 5.0f, -5.0f, 2.0f, 9.0f,
                            -9.0f, 1.0f};
        const Floats out = Shape(level.select(0, knee, 0, uint32_t(type)), s, big, int(big.size()));
        for (size_t i = 0; i < big.size(); ++i)
          EXPECT_LE(UlpsApart(out[i], std::copysign(0.8125f, big[i])), 1.0f) << type << " " << big[i];
      }
    }
  }
}

TEST(ZSaturatorRoutines, FoldsReflectAndNeverClip) {
  for (const Level& level : AvxLevels()) {
    SCOPED_TRACE(level.name);
    for (int type = 0; type <= 8; ++type) {
      for (const bool knee : {false, true}) {
        ZSaturator s = Configured(type, 0.0, 1.0f, 0.0f);
        if (knee) {
          // A knee so small that the knee-fold's stretch is 1: its fold is the plain one.
          s = Configured(type, 1e-6, 1.0f, 0.0f);
        }
        s.ClipLevel = 7.0f;  // a ceiling no curve reaches
        const SaturatorKernel k = level.select(0, knee, 1, uint32_t(type));
        // 1.25 and 0.75, 2 and 0, 3.5 and 0.5: at each path.
        for (const int n : {1, 4, 8, 16}) {
          const auto at = [&](float v) { return Shape(k, s, Floats(size_t(n), v), n)[size_t(n - 1)]; };
          const float near = knee ? 1e-5f : 4e-7f;
          EXPECT_NEAR(at(1.25f), at(0.75f), near) << type << " " << n;
          EXPECT_NEAR(at(2.0f), at(0.0f), near) << type << " " << n;
          EXPECT_NEAR(at(-3.5f), at(-0.5f), near) << type << " " << n;
          for (const float v : {1.0f, 1.5f, 4.0f, 100.0f}) EXPECT_LT(std::fabs(at(v)), 6.0f) << type << " " << v;
        }
      }
    }
  }
}

// Ceiling 10000 makes the even term of weight 2e-8 worth about 2 at x = 2: it shows which
// sub-kernel ran. 1e-8 (as a float, just below), 0, negative and NaN weights run without it.
TEST(ZSaturatorRoutines, TheEvenTermRunsOnlyAboveItsThreshold) {
  const Floats x(19, 2.0f);
  for (const Level& level : AvxLevels()) {
    SCOPED_TRACE(level.name);
    for (int type = 0; type <= 8; ++type) {
      ZSaturator s = Configured(type, 0.0, 1.0f, 0.0f);
      s.ClipLevel = 10000.0f;
      const SaturatorKernel k = level.select(0, 0, 0, uint32_t(type));
      const Floats plain = Shape(k, s, x, 19);
      for (const float weight : {1e-8f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        s.EvenHarmonics = weight;
        const Floats out = Shape(k, s, x, 19);
        for (int i = 0; i < 19; ++i) EXPECT_TRUE(SameFloat(out[size_t(i)], plain[size_t(i)])) << type << " " << weight;
      }
      s.EvenHarmonics = 2e-8f;
      const Floats out = Shape(k, s, x, 19);
      for (int i = 0; i < 19; ++i) EXPECT_NEAR(out[size_t(i)] - plain[size_t(i)], 2e-8 * 9998.0 * 9998.0, 0.01);
    }
  }
}

// ---- The antiderivative routines (shared by both AVX levels).

TEST(ZSaturatorAntiAliased, ConstantInputsSettleOnTheMeanOfTheCurve) {
  if (DetectInstructionSet() < kInstructionSetAvx2) GTEST_SKIP() << "the routines need AVX2 and FMA";
  const double k[7] = {M_PI / 2, 1.1941918983186133, 1.0, 1.0, M_PI, 3.0, 2 * M_PI};
  // F at u for |x| <= 1.
  const auto integral = [](int f, double u) {
    const double m = std::fabs(u);
    switch (f) {
      case 0: return 1.0 - std::cos(u);
      case 1: return u * u * (0.5 - 0.05 * m - 0.0375 * u * u);
      case 2: return u * u - m * u * u / 3.0;
      case 3: return 0.5 * std::log(u * u + 1.0);
      case 4: return std::log(std::cosh(m));
      case 5: return u * u / 18.0 + 4.0 / 3.0 * std::log((9.0 * u * u + 27.0) / 27.0);
      default: return m * std::atan(m) - 0.5 * std::log(u * u + 1.0);
    }
  };
  // The Parts' first-sample values at 0.5.
  const float worked[7] = {0.3729f, 0.37628f, 0.41666667f, 0.44628710f, 0.5878533f, 0.5807696f, 0.6248479f};
  for (int type = 0; type <= 8; ++type) {
    const int f = SaturatorFamilyModel(type);
    const ZSaturator s = SaturatorFieldsModel(type, 0.0, type < 7);
    const SaturatorKernel aa = SaturatorSelectAvx2(1, 0, 0, uint32_t(type));
    for (const float c : {0.5f, -0.8f, 0.05f, 0.0f}) {
      const Floats out = Shape(aa, s, Floats(9, c), 9);
      const double u = k[f] * double(c);
      const double want = c == 0.0f ? 0.0 : integral(f, u) / u * double(s.OutputGain);
      for (int i = 0; i < 9; ++i) ASSERT_NEAR(out[size_t(i)], want, 2e-6 * std::fabs(want) + 1e-9) << type << " " << c;
      for (int i = 1; i < 9; ++i) EXPECT_EQ(out[size_t(i)], out[0]);
      if (c == 0.5f && type <= 6) {
        EXPECT_NEAR(out[0], worked[f], 5e-4f) << type;
      }
    }
  }
}

TEST(ZSaturatorAntiAliased, KeepTheLastValueForTinyStepsAndTheStateForEmptyBlocks) {
  if (DetectInstructionSet() < kInstructionSetAvx2) GTEST_SKIP() << "the routines need AVX2 and FMA";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int type = 0; type <= 6; ++type) {
    const ZSaturator s = SaturatorFieldsModel(type, 0.0, true);
    const SaturatorKernel aa = SaturatorSelectAvx2(1, 0, 0, uint32_t(type));
    // A step of 1e-10 or less in the curve's argument keeps the last quotient.
    ZSaturatorState state{0.25, 0.1, 0.375};
    const float x = 0.0f;
    float y = 0.0f;
    state.LastScaledInput = 5e-11;
    aa(&s, &state, &x, &y, 1);
    EXPECT_FLOAT_EQ(y, 0.375f * s.OutputGain) << type;
    EXPECT_EQ(state.LastRatio, 0.375);
    EXPECT_EQ(state.LastScaledInput, 0.0);
    // Counts of 0 and below touch neither the state nor the output.
    const ZSaturatorState before{0.5, 0.25, 0.125};
    for (const int n : {0, -3}) {
      state = before;
      y = 99.0f;
      aa(&s, &state, &x, &y, n);
      EXPECT_EQ(state.LastScaledInput, before.LastScaledInput);
      EXPECT_EQ(state.LastIntegral, before.LastIntegral);
      EXPECT_EQ(state.LastRatio, before.LastRatio);
      EXPECT_EQ(y, 99.0f);
    }
    // A NaN sample gives NaN; the next repeats the value before it; then all is normal.
    const Floats in = {0.3f, nan, 0.6f, 0.6f, 0.6f};
    const Floats out = Shape(aa, s, in, 5);
    EXPECT_TRUE(std::isnan(out[1])) << type;
    EXPECT_FALSE(std::isnan(out[2])) << type;
    EXPECT_FALSE(std::isnan(out[3])) << type;
    EXPECT_EQ(out[3], out[4]) << type;
  }
}

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#endif

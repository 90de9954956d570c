// The AVX-512 body of the shaped lookups on 256-bit halves (ZSimd.h), for the copy tests,
// and the tests of the AVX levels' grouped phase warps: their stepping, their quotients and
// the worked values.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
#define ZSIMD_AVX512_EMULATED 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZShapedLookupModels.h"

#include "library/kernels/ZShapedLookupSimd.h"
#include "library/kernels/ZShapedLookupTwiceSimd.h"

#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Floats = std::vector<float>;

WaveTable& Positions() { return ShapedPositionsTable(); }

struct Copy {
  const char* level;
  bool avx512; // the AVX-512 stepping (else AVX2's)
  ZShapedLookupFn fn[5];
};

constexpr int kGroupedTypes[5] = {1, 3, 13, 14, 23};

// The AVX copies this processor runs: AVX2 where it has it, the AVX-512 body on halves
// always, the AVX-512 copy itself only on such a processor.
std::vector<Copy> AvxCopies() {
  std::vector<Copy> copies;
  const int32_t machine = DetectInstructionSet();
  if (machine >= kInstructionSetAvx2) {
    copies.push_back({"avx2", false,
                      {ShapedLookupBendAvx2, ShapedLookupSqueezeAvx2, ShapedLookupTwoCycleSplitAvx2,
                       ShapedLookupFoldedBendAvx2, ShapedLookupStepsAvx2}});
    copies.push_back({"avx512 on halves", true,
                      {ShapedLookupBendAvx512Emulated, ShapedLookupSqueezeAvx512Emulated,
                       ShapedLookupTwoCycleSplitAvx512Emulated, ShapedLookupFoldedBendAvx512Emulated,
                       ShapedLookupStepsAvx512Emulated}});
  }
  if (machine >= kInstructionSetAvx512) {
    copies.push_back({"avx512", true,
                      {ShapedLookupBendAvx512, ShapedLookupSqueezeAvx512, ShapedLookupTwoCycleSplitAvx512,
                       ShapedLookupFoldedBendAvx512, ShapedLookupStepsAvx512}});
  }
  std::string ran;
  for (const Copy& c : copies) ran += std::string(" ") + c.level;
  std::printf("grouped warps run at:%s\n", ran.c_str());
  return copies;
}

TEST(ZShapedLookupGroups, LevelsStepAsTheirPartsList) {
  using P = ZShapedPath;
  const struct {
    int count;
    bool avx512;
    std::vector<std::pair<P, int>> runs;
  } cases[] = {
      {15, true, {{P::Lanes8, 8}, {P::Lanes4, 4}, {P::Remainder, 3}}},
      {16, true, {{P::Lanes16, 16}}},
      {20, true, {{P::Lanes16, 16}, {P::Lanes4, 4}}},
      {24, true, {{P::Lanes16, 16}, {P::Lanes8, 8}}},
      {28, true, {{P::Lanes16, 16}, {P::Lanes8, 8}, {P::Lanes4, 4}}},
      {31, true, {{P::Lanes16, 16}, {P::Lanes8, 8}, {P::Lanes4, 4}, {P::Remainder, 3}}},
      {47, true, {{P::Lanes16, 32}, {P::Lanes8, 8}, {P::Lanes4, 4}, {P::Remainder, 3}}},
      {3, false, {{P::Remainder, 3}}},
      {7, false, {{P::Lanes4, 4}, {P::Remainder, 3}}},
      {15, false, {{P::Lanes8, 8}, {P::Lanes4, 4}, {P::Remainder, 3}}},
      {31, false, {{P::Lanes8, 24}, {P::Lanes4, 4}, {P::Remainder, 3}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<P, int>> runs;
    for (int i = 0; i < c.count; ++i) {
      const P p = ShapedPathOf(i, c.count, c.avx512);
      if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
      ++runs.back().second;
    }
    EXPECT_EQ(runs, c.runs) << c.count << (c.avx512 ? " avx512" : " avx2");
  }
}

// The lanes' refined quotients stay within 2 ulp of the exact ones; the lane warps, which
// also round 1 - w where the remainder forms 0.99 - 0.98 p, stay close to the exact warps.
TEST(ZShapedLookupGroups, LaneQuotientsStayWithinTwoUlp) {
  for (int i = 1; i < 20000; ++i) {
    const float n = float(i) * 0.37f - 3000.0f, d = 0.01f + float((i * 7919) % 10007) / 97.0f;
    const float exact = n / d, lane = LaneQuotientModel(n, d);
    const float ulp = std::nextafter(std::fabs(exact), INFINITY) - std::fabs(exact);
    EXPECT_LE(std::fabs(lane - exact), 2.0f * ulp) << n << " / " << d;
  }
  for (int type : kGroupedTypes) {
    for (int i = 0; i < 4000; ++i) {
      const float x = float(i) / 4000.0f, p = float((i * 7919) % 1001) / 1000.0f;
      EXPECT_NEAR(ShapedWarpModel(type, x, p, ZShapedPath::Lanes8), ShapedWarpModel(type, x, p, ZShapedPath::Remainder),
                  1e-6)
          << type << " " << x << " " << p;
    }
  }
}

// The AVX-512 level's own choices by width: types 2 and 11 sum the logarithm in the AVX2
// order in their 8- and 4-lane steps and in the level's own in 16 lanes. Inputs where the
// two forms differ, through the body on halves (and the copy itself where the processor
// has it), equal the model element for element. (The levels' choices of the exponential's
// reduction integer, types 2, 15 and 22, give the same values for every parameter a float
// can hold: the one exponent where the integers differ for types 2 and 15 comes out the
// same, and type 22's lies between the values 2p - 1 can take.) The phases are small so
// that the table read keeps every bit of them.
TEST(ZShapedLookupGroups, Avx512StepsSumTheLogarithmAsTheirWidthSays) {
  constexpr int kCount = 28;  // one 16-, one 8- and one 4-lane step
  using Model = void (*)(WaveTableRef, float*, const float*, const float*, int, int, bool);
  struct Type {
    int type;
    ZShapedLookupFn body, copy;
    Model model;
  } types[] = {
      {2, ShapedLookupPowerCurveAvx512Emulated, ShapedLookupPowerCurveAvx512, ShapedLookupModel<2, true>},
      {11, ShapedLookupSCurveAvx512Emulated, ShapedLookupSCurveAvx512, ShapedLookupModel<11, true>},
  };
  const auto run = [](auto fn, float x, float p) {
    Floats in(kCount, x), out(kCount, 99.0f);
    fn(Positions().data, out.data(), in.data(), &p, 30, kCount, false);
    return out;
  };
  const int32_t machine = DetectInstructionSet();
  for (const Type& t : types) {
    float x = -1.0f, p = -1.0f;
    for (int k = 0; k <= 20 && x < 0.0f; ++k) {
      const float q = 0.5f + float(k) / 40.0f;
      for (int j = 1; j <= 400 && x < 0.0f; ++j) {
        const float v = float(j) / 4096.0f;
        const Floats m = run(t.model, v, q);
        if (!SameFloat(m[0], m[16])) x = v, p = q;
      }
    }
    ASSERT_GE(x, 0.0f) << "no input tells the forms of type " << t.type << " apart";
    const Floats want = run(t.model, x, p);
    EXPECT_TRUE(SameFloat(want[16], want[24])) << "the 8- and 4-lane steps sum alike";
    std::vector<std::pair<const char*, ZShapedLookupFn>> copies = {{"avx512 on halves", t.body}};
    if (machine >= kInstructionSetAvx512) copies.push_back({"avx512", t.copy});
    for (const auto& [name, fn] : copies) {
      const Floats got = run(fn, x, p);
      for (int i = 0; i < kCount; ++i)
        EXPECT_TRUE(SameFloat(got[size_t(i)], want[size_t(i)]))
            << name << " type " << t.type << " x " << x << " p " << p << " at " << i << ": " << got[size_t(i)]
            << " vs " << want[size_t(i)];
    }
  }
}

// The worked values, at each AVX copy, through the position table (lanes within their
// division's accuracy, remainder elements exact).
TEST(ZShapedLookupGroups, WorkedValues) {
  const auto run = [](ZShapedLookupFn fn, Floats x, float p) {
    Floats out(x.size(), 99.0f);
    fn(Positions().data, out.data(), x.data(), &p, 30, int(x.size()), false);
    return out;
  };
  for (const Copy& copy : AvxCopies()) {
    // Type 3, p = 0: phases above 0.01 read T[0] = 0; lanes then remainder (count 11).
    const Floats above = run(copy.fn[1], {0.02f, 0.3f, 0.5f, 0.9f, 0.0101f, 0.7f, 0.4f, 0.6f, 0.02f, 0.3f, 0.9f}, 0.0f);
    for (float v : above) EXPECT_EQ(v, 0.0f) << copy.level;
    // Type 14: x = 0.5 gives exactly phase 0; x = 0 phase 1, read as T[0].
    for (int n : {1, 4, 8, 16}) {
      const Floats middle = run(copy.fn[3], Floats(size_t(n), 0.5f), 0.3f);
      const Floats start = run(copy.fn[3], Floats(size_t(n), 0.0f), 0.3f);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(middle[size_t(i)], 0.0f) << copy.level << " " << n;
        EXPECT_NEAR(start[size_t(i)], 0.0f, 1e-3) << copy.level << " " << n;
      }
    }
    // Type 23, p = 0: exactly 0 below 0.5, 0.5 from 0.5 on (exactly in the remainder).
    const Floats q = run(copy.fn[4], {0.0f, 0.2f, 0.49f, 0.5f, 0.5f, 0.7f, 0.99f, 0.1f, 0.6f, 0.3f, 0.8f}, 0.0f);
    const float want[] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0, 0.5f};
    for (size_t i = 0; i < q.size(); ++i) {
      if (i >= 8) {
        EXPECT_EQ(q[i], want[i]) << copy.level << " remainder " << i;
      } else {
        EXPECT_NEAR(q[i], want[i], 1e-6) << copy.level << " " << i;
      }
    }
    // Type 13, p = 0: x = 0.005 reads about 0.5, x = 0.01 phase 0 (exactly as a remainder).
    const Floats split = run(copy.fn[2], {0.005f, 0.01f, 0.005f, 0.01f, 0.005f, 0.01f}, 0.0f);
    EXPECT_NEAR(split[0], 0.5f, 1e-6) << copy.level;
    EXPECT_NEAR(split[1], 0.0f, 1e-3) << copy.level;
    EXPECT_NEAR(split[4], 0.5f, 1e-6) << copy.level;
    EXPECT_EQ(split[5], 0.0f) << copy.level;
  }
}

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#endif

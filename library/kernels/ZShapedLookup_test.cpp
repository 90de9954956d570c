#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZWaveTableKernels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;

// A table whose value is its own position, so a linear lookup returns the warped
// position for positions in [0, 1).
WaveTable& Positions() {
  static WaveTable* table = [] {
    auto* t = new WaveTable;
    for (int k = 0; k < kWaveTablePoints; ++k) t->data[k] = float(k) / kWaveTablePoints;
    t->WriteWrappedGuards();
    return t;
  }();
  return *table;
}

WaveTable& Shape() {
  static WaveTable* table = [] {
    auto* t = new WaveTable;
    for (int k = 0; k < kWaveTablePoints; ++k)
      t->data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints) + 0.3 * std::cos(10 * M_PI * k / kWaveTablePoints));
    t->WriteWrappedGuards();
    return t;
  }();
  return *table;
}

class ZShapedLookupAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    if (DetectInstructionSet() < GetParam()) GTEST_SKIP() << "processor lacks level " << GetParam();
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

Floats Shaped(int type, const WaveTable& table, const Floats& x, float c, bool cubic = false) {
  Floats out(x.size(), 99.0f);
  LookupShaped(table.data, type, out.data(), x.data(), &c, 30, int(x.size()), cubic);
  return out;
}

// The warps, read back through the position table, over counts with vector steps and a tail.
TEST_P(ZShapedLookupAtEveryLevel, WarpsFollowTheirCurves) {
  const Floats x = {0.0f, 0.1f, 0.2f, 0.3f, 0.45f, 0.5f, 0.6f, 0.75f, 0.9f, 0.99f, 0.05f, 0.7f, 0.33f};
  for (float c : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    const Floats bend = Shaped(1, Positions(), x, c), power = Shaped(2, Positions(), x, c);
    const Floats squeeze = Shaped(3, Positions(), x, c);
    const float d1 = c * 0.98f + 0.01f, d3 = c * 0.99f + 0.01f;
    const double k = std::exp2(3.0 * std::fabs(2.0 * c - 1.0));
    for (size_t i = 0; i < x.size(); ++i) {
      const double p = x[i];
      const double yBend = p <= d1 ? 0.5 * p / d1 : 0.5 + 0.5 * (p - d1) / (1 - d1);
      const double yPower = c >= 0.5f ? std::pow(p, k) : std::max(1 - std::pow(1 - p, k), 0.0);
      const double ySqueeze = p <= d3 ? p / d3 : 0.0;
      // The last interval interpolates from T[8191] back to T[0] = 0: no position there.
      const auto check = [&](float got, double y, const char* type) {
        if (y < 8191.0 / 8192) {
          EXPECT_NEAR(got, y, 2e-6) << type << " " << c << " " << p;
        }
      };
      check(bend[i], yBend, "bend");
      check(power[i], yPower, "power");
      check(squeeze[i], ySqueeze, "squeeze");
    }
  }
  // Type 1 at x = d reads position 0.5 exactly in the tail; type 2 reads 0 at x = 0 and 1
  // (the start again) at x = 1 for every c.
  for (float c : {0.1f, 0.7f}) {
    EXPECT_EQ(Shaped(1, Positions(), {c * 0.98f + 0.01f}, c)[0], 0.5f) << c;
    EXPECT_EQ(Shaped(2, Positions(), {0.0f, 1.0f}, c), (Floats{0.0f, 0.0f})) << c;
  }
}

// The identity settings reproduce the plain lookup, linear and cubic.
TEST_P(ZShapedLookupAtEveryLevel, IdentitySettingsGiveThePlainLookup) {
  const Floats x = KernelTestSignal(29, 3);
  Floats positions(x.size());
  for (size_t i = 0; i < x.size(); ++i) positions[i] = std::fabs(x[i]) * 0.5f;
  for (bool cubic : {false, true}) {
    Floats plain(positions.size());
    LookupShaped(Shape().data, 0, plain.data(), positions.data(), nullptr, 0, int(positions.size()), cubic);
    for (auto [type, c] : {std::pair{1, 0.5f}, std::pair{2, 0.5f}, std::pair{3, 1.0f}}) {
      const Floats shaped = Shaped(type, Shape(), positions, c, cubic);
      for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(shaped[i], plain[i], 1e-5) << type << " " << cubic << " " << i;
    }
  }
}

// One parameter per element (shift 0) equals the shared parameters of a larger shift, the
// tail agrees with the vector steps, and the output may be the positions.
TEST_P(ZShapedLookupAtEveryLevel, ParametersTailsAndInPlace) {
  const int count = 37;
  Floats positions = KernelTestSignal(count, 5);
  for (float& p : positions) p = std::fabs(p) * 0.5f;
  const Floats shared = {0.2f, 0.9f, 0.5f, 0.35f, 0.6f, 0.05f, 0.75f, 0.4f, 1.0f, 0.0f};
  Floats each(count);
  for (int i = 0; i < count; ++i) each[size_t(i)] = shared[size_t(i >> 2)];
  for (int type : {1, 2, 3, 18, 19, 20, 21, 22}) {
    Floats a(count), b(count);
    LookupShaped(Shape().data, type, a.data(), positions.data(), each.data(), 0, count, false);
    LookupShaped(Shape().data, type, b.data(), positions.data(), shared.data(), 2 + 32, count, false);
    for (int i = 0; i < count; ++i) EXPECT_NEAR(a[size_t(i)], b[size_t(i)], 1e-5) << type << " " << i;
    // Counts 1 to 3 run only the tail, 4 only vector steps at level 2.
    for (int n : {1, 2, 3, 4}) {
      Floats part(size_t(n), 99.0f);
      LookupShaped(Shape().data, type, part.data(), positions.data(), each.data(), 0, n, false);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(part[size_t(i)], a[size_t(i)], 1e-5) << type << " " << n;
    }
    if (type != 18) { // type 18 reads the positions again after writing
      Floats inPlace = positions;
      LookupShaped(Shape().data, type, inPlace.data(), inPlace.data(), each.data(), 0, count, false);
      EXPECT_EQ(inPlace, a) << type;
    }
    float untouched = 5.0f;
    LookupShaped(Shape().data, type, &untouched, positions.data(), each.data(), 0, 0, true);
    LookupShaped(Shape().data, type, &untouched, positions.data(), each.data(), 0, -2, false);
    EXPECT_EQ(untouched, 5.0f);
  }
}

// A table of constant value v (guards too), so every lookup reads exactly v.
struct Constant {
  WaveTable t;
  explicit Constant(float v) {
    for (int k = -1; k <= kWaveTablePoints + 1; ++k) t.data[k] = v;
  }
};

float OutputShaped(int type, float y, float c, float x = 0.3f, int count = 1) {
  const Constant table(y);
  Floats positions(size_t(count), x), out(size_t(count), 99.0f);
  LookupShaped(table.t.data, type, out.data(), positions.data(), &c, 30, count, false);
  for (int i = 1; i < count; ++i) EXPECT_TRUE(SameFloat(out[size_t(i)], out[0])) << type << " " << i;
  return out[0];
}

// The output shapers at their documented values, in the tail (count 1) and the vector steps (count 16).
TEST_P(ZShapedLookupAtEveryLevel, OutputShapersBendTheValues) {
  for (int count : {1, 16}) {
    // 18: the sign flips where the position lies beyond c; +0 becomes -0.
    EXPECT_EQ(OutputShaped(18, 0.6f, 0.25f, 0.0f, count), 0.6f);
    EXPECT_EQ(OutputShaped(18, 0.6f, 0.25f, 0.25f, count), 0.6f);
    EXPECT_EQ(OutputShaped(18, 0.6f, 0.25f, 0.5f, count), -0.6f);
    EXPECT_TRUE(SameFloat(OutputShaped(18, 0.0f, 0.25f, 0.5f, count), -0.0f));
    // 19: the band above 2c - 1 mirrored about c.
    EXPECT_EQ(OutputShaped(19, 0.25f, 0.5f, 0.3f, count), 0.75f);
    EXPECT_EQ(OutputShaped(19, 0.0f, 0.5f, 0.3f, count), 1.0f);
    EXPECT_EQ(OutputShaped(19, -0.25f, 0.5f, 0.3f, count), -0.25f);
    EXPECT_FLOAT_EQ(OutputShaped(19, 0.3f, 0.0f, 0.3f, count), -0.3f);
    // 20: clipped from below at 2c - 1.
    EXPECT_EQ(OutputShaped(20, -0.4f, 0.5f, 0.3f, count), 0.0f);
    EXPECT_EQ(OutputShaped(20, 0.4f, 0.5f, 0.3f, count), 0.4f);
    EXPECT_EQ(OutputShaped(20, -0.4f, 1.0f, 0.3f, count), 1.0f);
    // 21: a gate at |y| >= c.
    EXPECT_EQ(OutputShaped(21, 0.5f, 0.5f, 0.3f, count), 0.5f);
    EXPECT_EQ(OutputShaped(21, -0.5f, 0.5f, 0.3f, count), -0.5f);
    EXPECT_TRUE(SameFloat(OutputShaped(21, 0.49f, 0.5f, 0.3f, count), 0.0f));
    EXPECT_EQ(OutputShaped(21, 1e-30f, 0.0f, 0.3f, count), 1e-30f);
    // 22: a signed power; c = 0.5 keeps the value bit for bit.
    EXPECT_EQ(OutputShaped(22, -0.3f, 0.5f, 0.3f, count), -0.3f);
    EXPECT_EQ(OutputShaped(22, 0.0f, 0.9f, 0.3f, count), 0.0f);
    EXPECT_NEAR(OutputShaped(22, -0.5f, 1.0f, 0.3f, count), -std::pow(0.5, 20.0), 1e-9);
    EXPECT_NEAR(OutputShaped(22, 0.5f, 0.0f, 0.3f, count), std::pow(0.5, 1.0 / 20), 1e-5);
  }
  // Type 18 with c = 1 and positions below 1 is the plain lookup.
  const Floats positions = {0.1f, 0.5f, 0.9f, 0.0f, 0.7f};
  Floats plain(5), split(5);
  const float c = 1.0f;
  LookupShaped(Shape().data, 0, plain.data(), positions.data(), nullptr, 0, 5, true);
  LookupShaped(Shape().data, 18, split.data(), positions.data(), &c, 30, 5, true);
  EXPECT_EQ(split, plain);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZShapedLookupAtEveryLevel,
                         ::testing::Values(kInstructionSetSse2, kInstructionSetAvx2, kInstructionSetAvx512));

TEST(ZShapedLookup, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  struct Type {
    const char* name;
    ZKernelPointer<ZShapedLookupFn>& pointer;
    ZShapedLookupFn reference;
  };
  const Type types[] = {{"Bend", g_ShapedLookupBend, ShapedLookupBendScalar},
                        {"PowerCurve", g_ShapedLookupPowerCurve, ShapedLookupPowerCurveScalar},
                        {"Squeeze", g_ShapedLookupSqueeze, ShapedLookupSqueezeScalar},
                        {"SplitInvert", g_ShapedLookupSplitInvert, ShapedLookupSplitInvertScalar},
                        {"FlipTop", g_ShapedLookupFlipTop, ShapedLookupFlipTopScalar},
                        {"ClipBottom", g_ShapedLookupClipBottom, ShapedLookupClipBottomScalar},
                        {"Gate", g_ShapedLookupGate, ShapedLookupGateScalar},
                        {"Power", g_ShapedLookupPower, ShapedLookupPowerScalar}};
  std::vector<ZKernelCase> cases;
  for (const Type& t : types) {
    for (bool cubic : {false, true}) {
      for (int shift : {0, 3, 30}) {
        const std::string name = std::string(t.name) + (cubic ? " cubic" : " linear") + " shift " + std::to_string(shift);
        cases.push_back(KernelCase(
            name, t.pointer, t.reference,
            [cubic, shift](auto f, A& a, int n) {
              // Positions and parameters in [0, 1] (NaN and infinities kept), the same for the
              // reference and the copy.
              for (int i = 0; i < n; ++i) {
                a.F(1)[i] = std::fabs(a.F(1)[i]) * 0.5f;
                a.F(2)[i] = std::fabs(a.F(2)[i]) * 0.5f;
              }
              f(Shape().data, a.F(0), a.F(1), a.F(2), shift, n, cubic);
            },
            // Type 22's powers reach 190 (1.3^20): the same relative error is larger there.
            ZKernelTolerance{&t.pointer == &g_ShapedLookupPower ? 5e-4 : 2e-5, 0}));
      }
    }
  }
  RunKernelCopyTests(cases);
}

} // namespace

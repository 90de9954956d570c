#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/ZShapedRead.h"
#include "library/kernels/ZWaveTableKernels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZShapedLookupModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;

WaveTable& Positions() { return ShapedPositionsTable(); }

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

// Types that read x again after writing `out` (so `out` must not be `x`).
bool ReadsPositionsAgain(int type) {
  return type == 5 || type == 6 || type == 7 || type == 9 || type == 10 || type == 18;
}

class ZShapedLookupAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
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
    for (auto [type, c] : {std::pair{1, 0.5f}, std::pair{2, 0.5f}, std::pair{3, 1.0f}, std::pair{11, 0.5f}}) {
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
  for (int type = 1; type < kShapedLookupTypes; ++type) {
    // Positions past 1 (the sync family, type 28) read with less precision in the body.
    const double tolerance = (type >= 4 && type <= 10) || type == 28 ? 2e-4 : 1e-5;
    Floats a(count), b(count);
    LookupShaped(Shape().data, type, a.data(), positions.data(), each.data(), 0, count, false);
    LookupShaped(Shape().data, type, b.data(), positions.data(), shared.data(), 2 + 32, count, false);
    for (int i = 0; i < count; ++i) EXPECT_NEAR(a[size_t(i)], b[size_t(i)], tolerance) << type << " " << i;
    // Counts 1 to 3 run only the tail, 4 only vector steps at level 2.
    for (int n : {1, 2, 3, 4}) {
      Floats part(size_t(n), 99.0f);
      LookupShaped(Shape().data, type, part.data(), positions.data(), each.data(), 0, n, false);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(part[size_t(i)], a[size_t(i)], tolerance) << type << " " << n;
    }
    if (!ReadsPositionsAgain(type)) {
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
  // 19 with c = 0 turns y into -y: the lanes as (1 - y) - 1, which drops low bits, the last
  // count % 4 elements exactly (at every level, so 15 takes 12 in lanes, 7 takes 4).
  for (const int count : {3, 4, 7, 12, 15, 33}) {
    const Constant table(1.2345e-3f);
    const float c = 0.0f;
    Floats positions(size_t(count), 0.3f), out(size_t(count), 99.0f);
    LookupShaped(table.t.data, 19, out.data(), positions.data(), &c, 30, count, false);
    const float lane = (1.0f - 1.2345e-3f) + -1.0f;
    ASSERT_NE(lane, -1.2345e-3f);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(out[size_t(i)], i < count - count % 4 ? lane : -1.2345e-3f) << count << " " << i;
  }
  // A NaN parameter: the AVX lanes (16, 18) keep, (21) keep where the last elements (the
  // SSE2 copy everywhere) mirror, flip or silence. 16's last elements are count % 4, 18's
  // and 21's count % 8.
  {
    const float c = NAN;
    for (const int count : {7, 15}) {
      const Floats at(size_t(count), 0.25f);
      Floats out16(at.size()), out18(at.size()), out21(at.size());
      LookupShaped(Positions().data, 16, out16.data(), at.data(), &c, 30, count, false);
      LookupShaped(Positions().data, 18, out18.data(), at.data(), &c, 30, count, false);
      LookupShaped(Positions().data, 21, out21.data(), at.data(), &c, 30, count, false);
      const bool avx = GetParam() != kInstructionSetSse2;
      for (int i = 0; i < count; ++i) {
        const bool lane16 = avx && i < count - count % 4, lane8 = avx && i < count - count % 8;
        EXPECT_NEAR(out16[size_t(i)], lane16 ? 0.25f : 0.75f, 1e-6f) << count << " " << i;
        EXPECT_NEAR(out18[size_t(i)], lane8 ? 0.25f : -0.25f, 1e-6f) << count << " " << i;
        EXPECT_NEAR(out21[size_t(i)], lane8 ? 0.25f : 0.0f, 1e-6f) << count << " " << i;
      }
    }
  }
  // Type 20 raises to 2c - 1 as the processor's maximum: a NaN parameter keeps the value
  // and a NaN value stays NaN, in lanes and last elements alike (counts 23: lanes and
  // seven single elements).
  {
    const Constant table(-0.4f), nanTable(NAN);
    const float nanParam = NAN, half = 0.5f;
    const Floats at(23, 0.3f);
    Floats out(at.size());
    LookupShaped(table.t.data, 20, out.data(), at.data(), &nanParam, 30, 23, false);
    for (const float v : out) EXPECT_EQ(v, -0.4f);
    LookupShaped(nanTable.t.data, 20, out.data(), at.data(), &half, 30, 23, false);
    for (const float v : out) EXPECT_TRUE(std::isnan(v));
  }
  // Type 18 with c = 1 and positions below 1 is the plain lookup.
  const Floats positions = {0.1f, 0.5f, 0.9f, 0.0f, 0.7f};
  Floats plain(5), split(5);
  const float c = 1.0f;
  LookupShaped(Shape().data, 0, plain.data(), positions.data(), nullptr, 0, 5, true);
  LookupShaped(Shape().data, 18, split.data(), positions.data(), &c, 30, 5, true);
  EXPECT_EQ(split, plain);
}

double Fraction(double p) { return p - std::floor(p); }

// Compares a reading of the position table with the position it should have read, unless
// that lies in the last interval, which interpolates back to T[0] = 0.
void ExpectPosition(float got, double position, const std::string& what, double tolerance = 2e-5) {
  const double p = Fraction(position);
  if (p < 8191.0 / 8192) {
    EXPECT_NEAR(got, p, tolerance) << what;
  }
}

// Types 4 to 10 over positions that take vector steps and the tail: the table m times per
// period (or at the rising rate of the quadratic warp), windowed or ring-modulated.
TEST_P(ZShapedLookupAtEveryLevel, SyncFamilyPlaysTheTableSeveralTimes) {
  const Floats x = {0.0f, 0.03f, 0.1f, 0.2f, 0.25f, 0.3f, 0.5f, 0.62f, 0.75f, 0.8f, 0.93f, 0.97f, 0.41f, 1.0f};
  const auto tukey = [](double p) { return p < 0.25 || p > 0.75 ? 0.5 - 0.5 * std::cos(4 * M_PI * p) : 1.0; };
  const auto hann = [](double p) { return 0.5 - 0.5 * std::cos(2 * M_PI * p); };
  for (float c : {0.0f, 0.3f, 1.0f}) {
    Floats out[11];
    for (int type = 4; type <= 10; ++type) out[type] = Shaped(type, Positions(), x, c);
    const double m = double(c * 15.0f + 1.0f);
    for (size_t i = 0; i < x.size(); ++i) {
      const double p = x[i], sync = Fraction(m * p), quadratic = Fraction(p + 15.0 * c * p * p);
      const std::string at = std::to_string(c) + " " + std::to_string(p);
      ExpectPosition(out[4][i], m * p, "4 " + at);
      ExpectPosition(out[8][i], p + 15.0 * c * p * p, "8 " + at);
      if (sync < 8191.0 / 8192) {
        EXPECT_NEAR(out[5][i], sync * tukey(p), 2e-5) << "5 " << at;
        EXPECT_NEAR(out[6][i], sync * hann(p), 2e-5) << "6 " << at;
      }
      if (quadratic < 8191.0 / 8192) {
        EXPECT_NEAR(out[9][i], quadratic * tukey(p), 2e-5) << "9 " << at;
        EXPECT_NEAR(out[10][i], quadratic * hann(p), 2e-5) << "10 " << at;
      }
      if (p < 1) {
        EXPECT_NEAR(out[7][i], p * std::sin(2 * M_PI * p * m), 2e-5) << "7 " << at;
      }
    }
  }
  // The window is 1 at exactly 0.25 and 0.75 and 0 at 0, in the tail and in vector steps.
  for (int count : {1, 16}) {
    for (int type : {5, 9}) {
      EXPECT_EQ(OutputShaped(type, 0.7f, 0.4f, 0.25f, count), 0.7f) << type << " " << count;
      EXPECT_EQ(OutputShaped(type, 0.7f, 0.4f, 0.75f, count), 0.7f) << type << " " << count;
      for (float middle : {0.3f, 0.5f, 0.7f}) EXPECT_EQ(OutputShaped(type, 0.7f, 0.4f, middle, count), 0.7f) << type;
      for (float half : {0.125f, 0.875f}) EXPECT_NEAR(OutputShaped(type, 0.7f, 0.4f, half, count), 0.35f, 1e-7) << type;
    }
    for (int type : {5, 6, 7, 9, 10}) EXPECT_EQ(OutputShaped(type, 0.7f, 0.4f, 0.0f, count), 0.0f) << type;
  }
}

// Types 11 to 16: the S-curve, offset, two-cycle split, folds and split reverse, read back
// through the position table.
TEST_P(ZShapedLookupAtEveryLevel, WarpsOfTypes11To16FollowTheirCurves) {
  const Floats x = {0.05f, 0.1f, 0.2f, 0.3f, 0.45f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 0.35f, 0.65f};
  for (float c : {0.1f, 0.5f, 0.8f}) {
    Floats out[17];
    for (int type = 11; type <= 16; ++type) out[type] = Shaped(type, Positions(), x, c);
    const double s = std::exp(8.0 * c - 4), k = double(c * 0.98f + 0.01f);
    const double m = std::exp2(3.0 * std::fabs(2.0 * c - 1.0));
    for (size_t i = 0; i < x.size(); ++i) {
      const double p = x[i], u = std::fabs(2 * p - 1);
      const std::string at = std::to_string(c) + " " + std::to_string(p);
      ExpectPosition(out[11][i], p <= 0.5 ? 0.5 * std::pow(2 * p, s) : 1 - 0.5 * std::pow(2 - 2 * p, s), "11 " + at);
      ExpectPosition(out[12][i], p + c, "12 " + at);
      ExpectPosition(out[13][i], p < k ? p / k : (p - 1) / (1 - k) + 1, "13 " + at);
      ExpectPosition(out[14][i], u <= k ? 0.5 * u / k : 0.5 + 0.5 * (u - k) / (1 - k), "14 " + at);
      ExpectPosition(out[15][i], c >= 0.5f ? std::pow(u, m) : 1 - std::pow(1 - u, m), "15 " + at);
      ExpectPosition(out[16][i], p < c ? p : 1 - p, "16 " + at);
    }
  }
  for (float c : {0.0f, 0.3f, 1.0f}) {
    EXPECT_EQ(Shaped(11, Positions(), {0.5f}, c)[0], 0.5f) << c;           // the S-curve's centre
    EXPECT_NEAR(Shaped(16, Positions(), {0.3f}, 0.3f)[0], 0.7f, 1e-6) << c; // x = c reads 1 - c
  }
}

// Type 17 blends the reading toward the mirrored one; type 23 holds the position on steps.
TEST_P(ZShapedLookupAtEveryLevel, ReverseMixAndSteps) {
  EXPECT_NEAR(Shaped(17, Positions(), {0.25f}, 0.0f)[0], 0.25f, 1e-6);
  EXPECT_NEAR(Shaped(17, Positions(), {0.25f}, 0.5f)[0], 0.5f, 1e-6);
  EXPECT_NEAR(Shaped(17, Positions(), {0.25f}, 1.0f)[0], 0.75f, 1e-6);
  // 600 elements with their own parameters cross two block boundaries (256, 256, 88).
  const int count = 600;
  Floats positions = KernelTestSignal(count, 9), params(count), mirrored(count);
  for (int i = 0; i < count; ++i) {
    positions[size_t(i)] = std::fabs(positions[size_t(i)]) * 0.5f;
    mirrored[size_t(i)] = std::max(1.0f - positions[size_t(i)], 0.0f);
    params[size_t(i)] = float(i) / float(count - 1);
  }
  for (bool cubic : {false, true}) {
    Floats mix(count), y(count), r(count);
    LookupShaped(Shape().data, 17, mix.data(), positions.data(), params.data(), 0, count, cubic);
    LookupShaped(Shape().data, 0, y.data(), positions.data(), nullptr, 0, count, cubic);
    LookupShaped(Shape().data, 0, r.data(), mirrored.data(), nullptr, 0, count, cubic);
    for (size_t i = 0; i < size_t(count); ++i)
      EXPECT_NEAR(mix[i], y[i] + (r[i] - y[i]) * params[i], 1e-6) << cubic << " " << i;
  }
  // Steps of 1/N, N = 100 c^2 + 2: 2 at c = 0, 27 at c = 0.5, 102 at c = 1; the floor
  // takes a slightly negative position one step down.
  const Floats x = {0.3f, 0.49f, 0.5f, 0.7f, 0.995f, -0.001f};
  // The AVX lanes divide by the refined estimate (within its accuracy), the last two
  // elements exactly at every level.
  const Floats two = Shaped(23, Positions(), x, 0.0f), halves = {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(two[i], halves[i], 1e-6) << i;
    if (i >= 4 || x[i] < 0.5f) {
      EXPECT_EQ(two[i], halves[i]) << i;
    }
  }
  EXPECT_NEAR(Shaped(23, Positions(), x, 0.5f)[2], 13.0 / 27, 1e-6);
  EXPECT_NEAR(Shaped(23, Positions(), x, 1.0f)[4], 101.0 / 102, 1e-6);
  EXPECT_NEAR(Shaped(23, Positions(), x, 1.0f)[2], 0.5, 1e-6);
}

Floats Plain(const WaveTable& table, const Floats& x, bool cubic = false) {
  Floats out(x.size());
  LookupShaped(table.data, 0, out.data(), x.data(), nullptr, 0, int(x.size()), cubic);
  return out;
}

// Types 24 to 29 read the table again at positions made from a reading.
TEST_P(ZShapedLookupAtEveryLevel, ProductsAndSelfModulation) {
  Floats x = KernelTestSignal(13, 11);
  for (float& p : x) p = std::fabs(p) * 0.5f;
  const auto unit = [](float v) { return std::max(std::min(v * 0.5f + 0.5f, 1.0f), 0.0f); };
  const auto span = [](float v, float k) { return (std::max(std::min(v, 1.0f), -1.0f) + 1.0f) * k; };
  const auto map = [](const Floats& v, auto f) {
    Floats r(v);
    for (float& e : r) e = f(e);
    return r;
  };
  for (bool cubic : {false, true}) {
    const Floats y = Plain(Shape(), x, cubic);
    const Floats self = Plain(Shape(), map(y, unit), cubic);
    const Floats mirror = Plain(Shape(), map(x, [](float p) { return std::max(1.0f - p, 0.0f); }), cubic);
    const Floats shifted = Plain(Shape(), map(x, [](float p) { return p + 0.25f; }), cubic);
    const auto span1 = [&](float v) { return span(v, 1.0f); }; // type 29's depth at c = 0.5
    const Floats twice = Plain(Shape(), map(Plain(Shape(), map(y, span1), cubic), span1), cubic);
    const Floats p24 = Shaped(24, Shape(), x, 0.0f, cubic), p24q = Shaped(24, Shape(), x, 0.25f, cubic);
    const Floats p25 = Shaped(25, Shape(), x, 1.0f, cubic), p26 = Shaped(26, Shape(), x, 1.0f, cubic);
    const Floats p27 = Shaped(27, Shape(), x, 1.0f, cubic), p28 = Shaped(28, Shape(), x, 0.0f, cubic);
    const Floats p29 = Shaped(29, Shape(), x, 0.5f, cubic);
    const Floats selfTwice = Plain(Shape(), map(self, unit), cubic);
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(p24[i], y[i] * y[i]) << cubic << " " << i;
      EXPECT_NEAR(p24q[i], y[i] * shifted[i], 1e-6) << cubic << " " << i;
      EXPECT_NEAR(p25[i], y[i] * mirror[i], 1e-6) << cubic << " " << i;
      EXPECT_NEAR(p26[i], self[i], 1e-6) << cubic << " " << i;
      EXPECT_NEAR(p27[i], selfTwice[i], 1e-6) << cubic << " " << i;
      EXPECT_NEAR(p28[i], p26[i], 1e-5) << cubic << " " << i; // g(v, 0.5) is u(v) up to rounding
      EXPECT_NEAR(p29[i], twice[i], 1e-5) << cubic << " " << i;
    }
    for (int type : {25, 26, 27}) EXPECT_EQ(Shaped(type, Shape(), x, 0.0f, cubic), y) << type << " " << cubic;
  }
  // A NaN reading (the point at position 0.5): 26 and 27 return it; 28 reads L(2k) in the
  // SSE2 copy, and at the AVX levels clamps it to -1 and reads L(0) = 0.
  static WaveTable* holed = [] {
    auto* t = new WaveTable;
    for (int k = 0; k < kWaveTablePoints; ++k) t->data[k] = float(k) / kWaveTablePoints;
    t->data[kWaveTablePoints / 2] = NAN;
    t->WriteWrappedGuards();
    return t;
  }();
  EXPECT_TRUE(std::isnan(Shaped(26, *holed, {0.5f}, 0.3f)[0]));
  EXPECT_TRUE(std::isnan(Shaped(27, *holed, {0.5f}, 0.3f)[0]));
  const float k = 0.3f * 0.3f * 8.0f + 0.5f;
  for (const int n : {1, 8, 16, 21}) {
    const Floats got = Shaped(28, *holed, Floats(size_t(n), 0.5f), 0.3f);
    for (const float v : got) EXPECT_NEAR(v, GetParam() == kInstructionSetSse2 ? Fraction(2.0 * k) : 0.0, 1e-6) << n;
  }
}

// Where a warp ends on position 1 or 0 the table reads the same point, so the phase
// shapers of types 11, 13, 14 and 15 are checked there directly, in both paths.
TEST(ZShapedRead, PhaseShapersMeetTheEdgesOfThePeriod) {
  using namespace zkernels_detail;
  for (bool tail : {false, true}) {
    for (float c : {0.0f, 0.3f, 0.5f, 0.7f, 1.0f}) {
      EXPECT_EQ(PhaseBendSymmetric(0.0f, c), 0.0f) << c;
      EXPECT_EQ(PhaseBendSymmetric(0.5f, c), 0.5f) << c;
      EXPECT_EQ(PhaseBendSymmetric(1.0f, c), 1.0f) << c;
      for (float edge : {0.0f, 1.0f}) {
        EXPECT_NEAR(PhaseWidthMirrored(edge, c, tail), 1.0f, 1e-7) << c << " " << tail;
        EXPECT_EQ(PhaseBendMirrored(edge, c, tail), 1.0f) << c << " " << tail;
      }
      EXPECT_EQ(PhaseWidthMirrored(0.5f, c, tail), 0.0f) << c;
      EXPECT_EQ(PhaseBendMirrored(0.5f, c, tail), 0.0f) << c;
      const float k = c * 0.98f + 0.01f; // type 13's split takes the second branch at x = k
      EXPECT_EQ(TwoCycleSplitWarp<ShapeOne>(k, c, tail), 0.0f) << c;
      EXPECT_NEAR(TwoCycleSplitWarp<ShapeOne>(1.0f, c, tail), 1.0f, 1e-7) << c;
    }
    for (float x : {0.1f, 0.3f, 0.8f}) { // c = 0.5 leaves the fold itself
      EXPECT_NEAR(PhaseWidthMirrored(x, 0.5f, tail), std::fabs(2 * x - 1), 1e-7) << x;
      EXPECT_EQ(PhaseBendMirrored(x, 0.5f, tail), std::fabs((x + x) - 1)) << x;
    }
  }
}

// The AVX copies take vector forms of exp, exp2, pow, cos and sin: over dense ordinary
// inputs (every step on the vector path) they stay within a unit or two in the last place
// of the references, which call the library. Constant tables (every lookup exact) show the
// windows, the sine and the signed power alone; the position table shows the warps.
TEST_P(ZShapedLookupAtEveryLevel, VectorFormsOfTheLibraryFunctionsStayClose) {
  const int count = 4096;
  Floats x(count), c(count);
  for (int i = 0; i < count; ++i) {
    x[size_t(i)] = (float(i) + 0.5f) / float(count);
    c[size_t(i)] = float((i * 37) % count) / float(count - 1);
  }
  const Constant one(1.0f), part(0.7f);
  struct Case {
    int type;
    ZShapedLookupFn reference;
    const WaveTable& table;
    double absolute, relative;
  };
  // The sines and cosines of types 5 to 10 come from the lane functions at the AVX levels
  // (within 2 ulp of 1), each side rounded once more. Type 7's AVX copies form the angle
  // as fused (15 c) m + m, m = 2 pi x, the reference as (2 pi x)(15 c + 1): angles reach
  // 100, whose ulp is 7.6e-6. Type 22's lane power is within (2 + 3 |k ln v|) ulp: k up to
  // 20 on v = 0.7 gives 23, and its exponent, formed apart from the reference, moves the
  // result by as many ulp of the exponent again.
  const Case cases[] = {{2, ShapedLookupPowerCurveScalar, Positions(), 3e-7, 0},
                        {5, ShapedLookupSyncFadedScalar, one.t, 3e-7, 0},
                        {6, ShapedLookupSyncWindowedScalar, one.t, 3e-7, 0},
                        {7, ShapedLookupRingScalar, one.t, 1.5e-5, 0},
                        {9, ShapedLookupSyncQuadraticFadedScalar, one.t, 3e-7, 0},
                        {10, ShapedLookupSyncQuadraticWindowedScalar, one.t, 3e-7, 0},
                        {11, ShapedLookupSCurveScalar, Positions(), 3e-7, 0},
                        {15, ShapedLookupFoldedPowerCurveScalar, Positions(), 3e-7, 0},
                        {22, ShapedLookupPowerScalar, part.t, 0, 5e-6}};
  for (const Case& k : cases) {
    Floats got(count), expected(count);
    LookupShaped(k.table.data, k.type, got.data(), x.data(), c.data(), 0, count, false);
    k.reference(k.table.data, expected.data(), x.data(), c.data(), 0, count, false);
    for (size_t i = 0; i < size_t(count); ++i) {
      if (&k.table == &Positions() && expected[i] > 8191.0f / 8192) continue; // the wrap interval
      EXPECT_NEAR(got[i], expected[i], k.absolute + k.relative * std::fabs(expected[i])) << k.type << " " << i;
    }
  }
}

// Positions and parameters far outside their ranges (NaN, infinities, huge and negative
// values) still read only the table: the sanitizer build checks every read.
TEST_P(ZShapedLookupAtEveryLevel, WildInputsStayInsideTheTable) {
  const Floats wild = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, -3.7f, 5e5f, -0.0f, 2.5f, -1e-40f, 17.3f, -255.9f};
  Floats x(37), c(37);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = wild[i % wild.size()];
    c[i] = wild[(i * 5 + 3) % wild.size()];
  }
  for (int type = 1; type < kShapedLookupTypes; ++type) {
    for (bool cubic : {false, true}) {
      for (int shift : {0, 30}) {
        Floats out(x.size() + 4, 99.0f);
        LookupShaped(Shape().data, type, out.data(), x.data(), c.data(), shift, int(x.size()), cubic);
        for (size_t i = x.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 99.0f) << type; // nothing past count
      }
    }
  }
}

// The powers' worked values: five equal phases, four in a lane group and the last a
// remainder element at the AVX levels (exact there and at SSE2).
TEST_P(ZShapedLookupAtEveryLevel, PowerShapesMeetTheirWorkedValues) {
  const auto five = [](int type, float x, float c) { return Shaped(type, Positions(), Floats(5, x), c); };
  const auto expect = [](const Floats& got, float want, double lane, const char* what) {
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want, lane) << what << " " << i;
    EXPECT_EQ(got[4], want) << what;
  };
  expect(five(2, 0.5f, 1.0f), 0.00390625f, 1e-7, "2: 0.5^8");
  expect(five(2, 0.5f, 0.0f), 0.99609375f, 1e-6, "2: 1 - 0.5^8");
  expect(five(2, 0.3f, 0.5f), 0.3f, 1e-6, "2: exponent 1");
  expect(five(11, 0.0f, 0.8f), 0.0f, 0, "11 at 0");
  expect(five(11, 0.5f, 0.8f), 0.5f, 0, "11 at 0.5");
  expect(five(15, 0.2f, 0.5f), std::fabs(std::fma(2.0f, 0.2f, -1.0f)), 1e-6, "15: |2x - 1|");
  for (float v : {0.4f, -0.4f, 0.0f, -0.0f}) {
    const Constant table(v);
    Floats x(5, 0.3f), out(5);
    const float c = 0.5f;
    LookupShaped(table.t.data, 22, out.data(), x.data(), &c, 30, 5, false);
    for (float y : out) {
      EXPECT_NEAR(y, v, 1e-6) << v;
      if (v != 0.0f) {
        EXPECT_EQ(std::signbit(y), std::signbit(v)) << v;
      }
    }
  }
}

// Aliasing outside the contract is caught in debug builds.
TEST(ZShapedLookupDeathTest, AliasingOutsideTheContractAsserts) {
  Floats a(8, 0.25f), b(8, 0.5f);
  for (int type : {5, 6, 7, 9, 10, 18})
    EXPECT_DEBUG_DEATH(LookupShaped(Shape().data, type, a.data(), a.data(), b.data(), 0, 8, false), "") << type;
  for (int type = 24; type <= 29; ++type)
    EXPECT_DEBUG_DEATH(LookupShaped(Shape().data, type, a.data(), b.data(), a.data() + 4, 0, 8, false), "") << type;
}

INSTANTIATE_TEST_SUITE_P(Levels, ZShapedLookupAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

// How far an AVX copy may stray: its lookups fuse and split body and tail at 8 elements,
// and positions past 1 (up to 17) read with less precision in the body than in the tail.
// Self-modulation amplifies a reading's last bits by the depth times the table's slope
// (about 16 per period here) on every further read: 8.5 x 16 for type 28, (2.5 x 16)^2
// for type 29.
double CopyTolerance(const ZKernelPointer<ZShapedLookupFn>& p) {
  if (&p == &g_ShapedLookupPower) return 5e-4; // powers reach 190 (1.3^20)
  if (&p == &g_ShapedLookupSelfModulate) return 5e-4;
  if (&p == &g_ShapedLookupSelfModulateTwice) return 5e-3;
  for (auto* far : {&g_ShapedLookupSync, &g_ShapedLookupSyncFaded, &g_ShapedLookupSyncWindowed,
                    &g_ShapedLookupSyncQuadratic, &g_ShapedLookupSyncQuadraticFaded,
                    &g_ShapedLookupSyncQuadraticWindowed, &g_ShapedLookupShiftedProduct, &g_ShapedLookupPhaseOffset}) {
    if (&p == far) return 2e-4;
  }
  return 2e-5;
}

TEST(ZShapedLookup, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  using Models = ZLevelModels<ZShapedLookupFn>;
  struct Type {
    const char* name;
    ZKernelPointer<ZShapedLookupFn>& pointer;
    ZShapedLookupFn reference;
    ZShapedLookupFn emulated;
  };
#define ZSHAPED_TYPE_CASE(Name) Type{#Name, g_ShapedLookup##Name, ShapedLookup##Name##Scalar, ShapedLookup##Name##Avx512Emulated},
  const Type types[] = {ZSHAPED_LOOKUP_TYPES(ZSHAPED_TYPE_CASE)};
#undef ZSHAPED_TYPE_CASE
  // The grouped types' AVX levels follow their models; their lanes turn an infinite phase
  // into NaN (the refined quotient) where an exact division keeps it infinite.
  const auto models = [](const Type& t) -> Models {
#define ZSHAPED_MODEL(Name, type)                                                                                \
  if (&t.pointer == &g_ShapedLookup##Name)                                                                       \
    return {ShapedLookupModel<type, false>, ShapedLookupModel<type, true>, t.emulated, false};
    ZSHAPED_MODEL(Bend, 1) ZSHAPED_MODEL(PowerCurve, 2) ZSHAPED_MODEL(Squeeze, 3) ZSHAPED_MODEL(Sync, 4) ZSHAPED_MODEL(SyncFaded, 5)
    ZSHAPED_MODEL(SyncWindowed, 6) ZSHAPED_MODEL(Ring, 7) ZSHAPED_MODEL(SyncQuadratic, 8)
    ZSHAPED_MODEL(SyncQuadraticFaded, 9) ZSHAPED_MODEL(SyncQuadraticWindowed, 10) ZSHAPED_MODEL(TwoCycleSplit, 13)
    ZSHAPED_MODEL(FoldedBend, 14) ZSHAPED_MODEL(Steps, 23) ZSHAPED_MODEL(SCurve, 11)
    ZSHAPED_MODEL(FoldedPowerCurve, 15) ZSHAPED_MODEL(Power, 22)
#undef ZSHAPED_MODEL
#define ZSHAPED_COMPOUND(Name, type)                                                                             \
  if (&t.pointer == &g_ShapedLookup##Name)                                                                       \
    return {ShapedCompoundModel<type>, ShapedCompoundModel<type>, t.emulated, false};
    ZSHAPED_COMPOUND(ReverseMix, 17) ZSHAPED_COMPOUND(ShiftedProduct, 24) ZSHAPED_COMPOUND(ReverseProduct, 25)
    ZSHAPED_COMPOUND(SelfMix, 26) ZSHAPED_COMPOUND(SelfMixTwice, 27) ZSHAPED_COMPOUND(SelfModulate, 28)
    ZSHAPED_COMPOUND(SelfModulateTwice, 29)
#undef ZSHAPED_COMPOUND
    if (&t.pointer == &g_ShapedLookupSplitReverse)
      return {ShapedSplitRuleModel<16>, ShapedSplitRuleModel<16>, t.emulated, false};
    if (&t.pointer == &g_ShapedLookupSplitInvert)
      return {ShapedSplitRuleModel<18>, ShapedSplitRuleModel<18>, t.emulated, false};
    if (&t.pointer == &g_ShapedLookupGate) return {ShapedSplitRuleModel<21>, ShapedSplitRuleModel<21>, t.emulated, false};
    if (&t.pointer == &g_ShapedLookupPhaseOffset) return {ShapedStageModel<12>, ShapedStageModel<12>, t.emulated, false};
    if (&t.pointer == &g_ShapedLookupFlipTop) return {ShapedStageModel<19>, ShapedStageModel<19>, t.emulated, false};
    if (&t.pointer == &g_ShapedLookupClipBottom) return {ShapedStageModel<20>, ShapedStageModel<20>, t.emulated, false};
    return {};
  };
  std::vector<ZKernelCase> cases;
  for (const Type& t : types) {
    for (bool cubic : {false, true}) {
      for (int shift : {0, 3, 30}) {
        const std::string name = std::string(t.name) + (cubic ? " cubic" : " linear") + " shift " + std::to_string(shift);
        cases.push_back(LevelKernelCase(
            name, t.pointer, t.reference, models(t),
            [cubic, shift](auto f, A& a, int n) {
              // Positions and parameters in [0, 1] (NaN and infinities kept), the same for the
              // reference and the copy.
              for (int i = 0; i < n; ++i) {
                a.F(1)[i] = std::fabs(a.F(1)[i]) * 0.5f;
                a.F(2)[i] = std::fabs(a.F(2)[i]) * 0.5f;
              }
              f(Shape().data, a.F(0), a.F(1), a.F(2), shift, n, cubic);
            },
            ZKernelTolerance{CopyTolerance(t.pointer), 0}));
      }
    }
  }
  RunKernelCopyTests(cases);
}

} // namespace

// The multiband splitters on their own: the FIR designs, the level and the panorama
// splitters.
#include "plugin/multiband/ZFIRCrossover.h"
#include "plugin/multiband/ZLevelSplitter.h"
#include "plugin/multiband/ZPanoramaSplitter.h"

#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZFIRFilterState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A repeatable signal of two sines, bounded by 1.5 x scale. At 48 kHz they lie near 2827 Hz and 84
// Hz, so with splits at 300 and 3000 Hz the low and the middle band both carry signal.
std::vector<float> Ramp(int32_t n, float scale) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = scale * float(std::sin(0.37 * i) + 0.5 * std::sin(0.011 * i));
  return v;
}

// Two bands sum to a delayed unit impulse: the low-pass and its complement, both moved
// to the common centre, their dropped last taps cancelling.
TEST(ZFIRCrossoverTest, TwoLinearPhaseBandsSumToAnImpulse) {
  for (bool hybrid : {false, true}) {
    ZFIRCrossover fir;
    const double split[1] = {1000.0};
    fir.SetupLinearPhase(2, 48000.0, split, 2048, hybrid);
    ASSERT_EQ(fir.Filters.Count(), 2);
    const ZFIRFilter& low = *fir.Filters[0];
    const ZFIRFilter& high = *fir.Filters[1];
    ASSERT_EQ(low.Kernel.Count(), 2048);
    ASSERT_EQ(high.Kernel.Count(), 2048);
    for (int32_t i = 0; i < 2048; ++i) {
      const float sum = low.Kernel[i] + high.Kernel[i];
      // The impulse sits at 1024, half of the 2048 taps, in the plain and in the hybrid form.
      ASSERT_NEAR(sum, i == 1024 ? 1.0f : 0.0f, 1e-6f) << hybrid << " " << i;
    }
    // Half the kernel plus half an FFT of twice its length: 1024 + 2048 = 3072 samples.
    EXPECT_EQ(fir.GetLatency(), (2048 + 4096) / 2);
  }
}

// Processed through the filters, three bands sum to the input delayed by the latency.
TEST(ZFIRCrossoverTest, ThreeLinearPhaseBandsSumToTheDelayedInput) {
  ZFIRCrossover fir;
  const double splits[2] = {300.0, 3000.0};
  fir.SetupLinearPhase(3, 48000.0, splits, 512, false);
  const int32_t latency = fir.GetLatency();
  ASSERT_EQ(latency, (512 + 1024) / 2);
  const std::vector<float> x = Ramp(3000, 0.5f);
  std::vector<float> sum(x.size(), 0.0f), band(x.size());
  for (int32_t k = 0; k < 3; ++k) {
    // Each band starts with its own fresh state, which then carries the filter's history across
    // the six blocks of 500 samples.
    ZFIRFilterState state;
    for (int32_t start = 0; start < 3000; start += 500)
      fir.Filters[k]->Process(state, x.data() + start, band.data() + start, 500);
    for (size_t i = 0; i < x.size(); ++i) sum[i] += band[i];
  }
  // The comparison starts at sample 768, the latency, because x has no earlier sample to compare
  // with.
  for (size_t i = size_t(latency); i < x.size(); ++i) ASSERT_NEAR(sum[i], x[i - size_t(latency)], 2e-4) << i;
}

// Hybrid low-passes carry only the taps their split frequency needs.
TEST(ZFIRCrossoverTest, HybridTapsFollowTheSplitFrequency) {
  ZFIRCrossover fir;
  const double splits[3] = {100.0, 1000.0, 10000.0};
  const double rate = 48000.0;
  fir.SetupLinearPhase(4, rate, splits, 2048, true);
  // Filter 0 is a plain low-pass; the limit for its frequency is above the kernel length.
  for (int32_t j = 0; j < 3; ++j) {
    // With these splits the formula gives 6017, 601 and 61 taps. The | 1 keeps the count odd (60
    // becomes 61), and the first is cut to 1025 below.
    int32_t limit = int32_t(180.0 * rate / (splits[j] * 14.357078426905355)) | 1;
    if (limit > 1025) limit = 1025;
    EXPECT_LE(fir.Filters[j == 0 ? 0 : j]->ActiveLength, limit) << j;
  }
  ZFIRCrossover plain;
  plain.SetupLinearPhase(4, rate, splits, 2048, false);
  // Without the hybrid form the 1000 Hz filter keeps 1025 taps, where the hybrid limit above
  // allows 601.
  EXPECT_EQ(plain.Filters[1]->ActiveLength, 1025);
  EXPECT_LT(fir.Filters[2]->ActiveLength, 100);
}

// Designs three kernels from an IIR crossover and compares the taps at equal distances on both
// sides of index H / 2.
TEST(ZFIRCrossoverTest, AnalogKernelsAreSymmetricAboutTheirCentre) {
  ZCrossoverFilter iir;
  const double splits[2] = {250.0, 2500.0};
  // The IIR design has to exist before the FIR crossover is derived from it.
  iir.Setup(3, 48000.0, splits, 4);
  ZFIRCrossover fir;
  fir.SetupFromAnalog(3, iir, 1500);  // rounded up to 2048
  ASSERT_EQ(fir.Filters.Count(), 3);
  const int32_t H = 2048;
  for (int32_t k = 0; k < 3; ++k) {
    const ZFIRFilter& f = *fir.Filters[k];
    ASSERT_EQ(f.Kernel.Count(), H);
    EXPECT_EQ(f.FFTSize, 2 * H);
    double peak = 0.0;
    for (int32_t i = 0; i < H; ++i) peak = std::max(peak, double(std::fabs(f.Kernel[i])));
    // An all-zero kernel would pass the symmetry check, so a real peak is required first. The peak
    // also scales the tolerance below.
    EXPECT_GT(peak, 0.01) << k;
    // Tap 0 is left out: its mirror would be index H, one past the end.
    for (int32_t i = 1; i < H / 2; ++i) ASSERT_NEAR(f.Kernel[H / 2 + i], f.Kernel[H / 2 - i], 1e-6 * peak) << k << " " << i;
  }
  EXPECT_EQ(fir.GetLatency(), (H + 2 * H) / 2);
}

// One band has no split point, so the null split array goes with an empty design and a latency of
// 0.
TEST(ZFIRCrossoverTest, FewerThanTwoBandsDesignNothing) {
  ZFIRCrossover fir;
  fir.SetupLinearPhase(1, 48000.0, nullptr, 2048, false);
  EXPECT_EQ(fir.Filters.Count(), 0);
  EXPECT_EQ(fir.GetLatency(), 0);
}

TEST(ZLevelSplitterTest, GainsAroundASplit) {
  ZLevelSplitter level;
  const double split[1] = {-20.0};
  level.SetSplits(2, 1.0, split);  // edges -26 and -14 dB
  struct Case {
    float level;
    double low, high;  // dB
  };
  // Expected values follow from the edges: at -26 dB band 0 is just at its own edge, 0 dB, and
  // band 1 gets -26 + 14 = -12 dB.
  const Case cases[] = {{-20.0f, -6.0, -6.0}, {-40.0f, 0.0, -26.0}, {0.0f, -26.0, 0.0}, {-26.0f, 0.0, -12.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(20.0 * std::log10(level.Gain(0, c.level)), c.low, 1e-4) << c.level;
    EXPECT_NEAR(20.0 * std::log10(level.Gain(1, c.level)), c.high, 1e-4) << c.level;
  }
  // Per sample along a moving curve, in place.
  const float curve[3] = {-40.0f, -20.0f, 0.0f};
  float x[3] = {1.0f, 1.0f, 1.0f};
  // Input and output are the same buffer, which works because each sample is read before its own
  // slot is written. Band 1 gets -26, -6 and 0 dB along the curve.
  level.ProcessBand(1, x, x, 3, curve);
  EXPECT_NEAR(x[0], level.Gain(1, -40.0f), 1e-7);
  EXPECT_NEAR(x[1], level.Gain(1, -20.0f), 1e-7);
  EXPECT_NEAR(x[2], 1.0f, 1e-7);
}

// With one band SetSplits reads no split level, so null is accepted, and ProcessBand copies
// without looking at the curve: the -80 dB entry changes nothing.
TEST(ZLevelSplitterTest, OneBandCopies) {
  ZLevelSplitter level;
  level.SetSplits(1, 1.0, nullptr);
  const float in[2] = {0.5f, -0.25f}, curve[2] = {-80.0f, 0.0f};
  float out[2] = {};
  level.ProcessBand(0, in, out, 2, curve);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], -0.25f);
}

// Checks the normalised weights in both modes, then adds up the three bands and expects the input
// pair back.
TEST(ZPanoramaSplitterTest, WeightsSumToTheChannel) {
  struct Case {
    bool midSide;
    double scale;
  };
  for (const Case c : {Case{false, 1.0}, Case{true, 0.5}}) {
    ZPanoramaSplitter pan;
    const double positions[2] = {0.25, 0.75};
    pan.Setup(3, positions, c.midSide);
    // Raw A weights are 1, 0.75 and 0.25 with sum 2, giving 0.5, 0.375 and 0.125; B is the mirror
    // image. Mid/side halves them all.
    const double a[3] = {0.5, 0.375, 0.125}, b[3] = {0.125, 0.375, 0.5};
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(pan.WeightsA[k], a[k] * c.scale, 1e-12) << k;
      EXPECT_NEAR(pan.WeightsB[k], b[k] * c.scale, 1e-12) << k;
    }
    // The bands of a pair sum back to the pair.
    const float l[4] = {0.3f, -0.5f, 0.9f, 0.1f}, r[4] = {-0.2f, 0.4f, 0.7f, -0.6f};
    float sumL[4] = {}, sumR[4] = {};
    for (int32_t k = 0; k < 3; ++k) {
      float bl[4], br[4];
      pan.ProcessBand(k, l, r, bl, br, 4);
      for (int32_t i = 0; i < 4; ++i) sumL[i] += bl[i], sumR[i] += br[i];
    }
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(sumL[i], l[i], 1e-6) << c.midSide;
      EXPECT_NEAR(sumR[i], r[i], 1e-6) << c.midSide;
    }
  }
}

TEST(ZPanoramaSplitterTest, MidSideHalvesReturnThePair) {
  ZPanoramaSplitter pan;
  const double position[1] = {0.5};
  pan.Setup(2, position, true);
  // Both weights at 0.5 make m = (l + r) / 2 and d = (l - r) / 2, so m + d is l and m - d is r.
  // The first set-up leaves no glide pending, so the overwritten weights apply from the first
  // sample.
  pan.WeightsA[1] = 0.5;
  pan.WeightsB[1] = 0.5;
  const float l[2] = {0.3f, -0.8f}, r[2] = {0.6f, 0.2f};
  float ol[2], orr[2];
  pan.ProcessBand(1, l, r, ol, orr, 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(ol[i], l[i]);
    EXPECT_FLOAT_EQ(orr[i], r[i]);
  }
}

// A second set-up with the same band count glides over each band's next block; a new
// band count jumps.
TEST(ZPanoramaSplitterTest, SameCountGlidesNewCountJumps) {
  ZPanoramaSplitter pan;
  const double first[1] = {0.5}, second[1] = {0.0};
  pan.Setup(2, first, false);  // band 0: A = 2/3
  pan.Setup(2, second, false);  // band 0: A = 1/2
  std::vector<float> ones(100, 1.0f), l(100), r(100);
  pan.ProcessBand(0, ones.data(), ones.data(), l.data(), r.data(), 100);
  EXPECT_NEAR(l[0], 2.0 / 3.0, 1e-6);
  // The glide divides by the block length, so its last sample is one step short of the target: 2/3
  // - 0.99 / 6 = 0.50167. The next block starts on 0.5 itself.
  EXPECT_NEAR(l[99], 2.0 / 3.0 + 0.99 * (0.5 - 2.0 / 3.0), 1e-5);
  pan.ProcessBand(0, ones.data(), ones.data(), l.data(), r.data(), 100);
  EXPECT_NEAR(l[0], 0.5, 1e-7);
  EXPECT_NEAR(l[99], 0.5, 1e-7);
  const double three[2] = {0.25, 0.75};
  pan.Setup(3, three, false);
  pan.ProcessBand(0, ones.data(), ones.data(), l.data(), r.data(), 100);
  EXPECT_NEAR(l[0], 0.5, 1e-7);
  // Only band 0 was processed after the second set-up, so band 1 still had a glide pending; the
  // new band count must clear it. Band 0 has weight 0.5 in both layouts, so its samples alone
  // would not show the jump.
  EXPECT_EQ(pan.RampFlags[1], 0);
}

} // namespace

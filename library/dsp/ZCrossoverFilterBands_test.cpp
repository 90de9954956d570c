/*
 * Checks the crossover's band chains against chains written out from their definition, against
 * sums and spectra, and against each other. Noise or an impulse goes through ProcessBand and its
 * relatives with fresh or carried ZCrossoverState objects, and the output is compared with
 * ReferenceBand, with the input or with the Magnitudes of a response. Other cases look into the
 * state itself: which records a band touches, when its memories clear, and whether a block
 * allocates. Samples are compared exactly where both sides should take the same path or copy, and
 * with a tolerance where rounding may differ.
 */
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/dsp/ZFFT.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/dsp/testing/ZDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
// Setup reads the first bandCount - 1 entries, so crossovers of different sizes share the lowest
// splits; passing kSplits + 2 makes 1300 Hz the only split of two bands.
const double kSplits[6] = {120.0, 400.0, 1300.0, 4000.0, 9000.0, 15000.0};

// Band a written out from the chains' definition, for slopes 2 and above.
std::vector<double> ReferenceBand(const ZCrossoverFilter& c, int32_t a, const std::vector<float>& x,
                                  bool compensated) {
  std::vector<double> y(x.begin(), x.end());
  const int32_t n = c.BandCount, passes = c.Slope >= 3 ? 2 : 1;
  if (compensated) {
    // Stops at a - 2, so bands 0 and 1 get no all-pass and the compensated and uncompensated
    // references agree for them.
    for (int32_t j = 0; j <= a - 2; ++j) ZTestFilterChain(c.AllPassSplits[j], y);
  }
  for (int32_t p = 0; a > 0 && p < passes; ++p) ZTestFilterChain(c.HighPassSplits[a - 1], y);
  for (int32_t e = a; e <= n - 2; ++e) {
    for (int32_t p = 0; p < passes; ++p) ZTestFilterChain(c.LowPassSplits[e], y);
  }
  if (c.Slope == 2 && (a & 1)) {
    for (double& v : y) v = -v;
  }
  return y;
}

// Looks at every stage of the record, so one non-zero value anywhere marks it as used.
bool RecordIsZero(ZCrossoverState& state, int32_t band, int32_t group, int32_t index) {
  for (const BiquadState& h : state.Record(band, group, index).Stages) {
    if (h.x1 != 0 || h.x2 != 0 || h.y1 != 0 || h.y2 != 0) return false;
  }
  return true;
}

// |H(k)| of an impulse response of a power-of-two length, k = 0 .. N/2.
std::vector<double> Magnitudes(std::vector<float> h) {
  ZFFT fft;
  fft.SetSize(int32_t(h.size()));
  // The transform overwrites h, which is why it is taken by value. The packed result has bin 0 in
  // h[0], bin N/2 in h[1] and the others as pairs: bin 3 is h[6] and h[7].
  fft.Forward(h.data());
  const size_t n = h.size();
  std::vector<double> m(n / 2 + 1);
  m[0] = std::fabs(h[0]);
  m[n / 2] = std::fabs(h[1]);
  for (size_t k = 1; k < n / 2; ++k) m[k] = std::hypot(h[2 * k], h[2 * k + 1]);
  return m;
}

TEST(ZCrossoverFilterBandsTest, FirstOrderBandsSumToTheInput) {
  const std::vector<float> x = ZTestNoise(1500, 1);
  for (int32_t slope : {0, 1}) {
    ZCrossoverFilter c;
    c.Setup(2, kRate, kSplits + 2, slope);
    ZCrossoverState low, high;
    std::vector<float> a(x.size()), b(x.size());
    // Two blocks: the memories carry over.
    for (int32_t start : {0, 700}) {
      const int32_t n = start == 0 ? 700 : 800;
      c.ProcessBand(low, 0, x.data() + start, a.data() + start, n);
      c.ProcessBand(high, 1, x.data() + start, b.data() + start, n);
    }
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(a[i] + b[i], x[i], 1e-6) << slope << " " << i;
  }
}

TEST(ZCrossoverFilterBandsTest, ChainsFollowTheirDefinition) {
  const std::vector<float> x = ZTestNoise(800, 2);
  // Starts at slope 2, as ReferenceBand models only the Linkwitz-Riley layout.
  for (int32_t slope = 2; slope < 8; ++slope) {
    for (int32_t bands : {2, 4, 6}) {
      ZCrossoverFilter c;
      c.Setup(bands, kRate, kSplits, slope);
      for (int32_t a = 0; a < bands; ++a) {
        for (bool compensated : {true, false}) {
          ZCrossoverState state;
          std::vector<float> y = x;  // in place
          if (compensated) c.ProcessBand(state, a, y.data(), y.data(), int32_t(y.size()));
          else c.ProcessBandUncompensated(state, a, y.data(), y.data(), int32_t(y.size()));
          const std::vector<double> r = ReferenceBand(c, a, x, compensated);
          double worst = 0;
          for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(y[i] - r[i]));
          EXPECT_LT(worst, 2e-5) << "slope " << slope << " bands " << bands << " band " << a << " comp " << compensated;
        }
      }
    }
  }
}

TEST(ZCrossoverFilterBandsTest, EveryPassHasItsOwnMemory) {
  // Four bands: which records a band's chain touches, by slope.
  const std::vector<float> x = ZTestNoise(256, 3);
  // One slope for each record layout: first order, single pass and double pass.
  for (int32_t slope : {1, 2, 5}) {
    ZCrossoverFilter c;
    c.Setup(4, kRate, kSplits, slope);
    for (int32_t a = 0; a < 4; ++a) {
      ZCrossoverState state;
      std::vector<float> y(x.size());
      c.ProcessBand(state, a, x.data(), y.data(), int32_t(x.size()));
      for (int32_t g = 0; g < 4; ++g) {
        for (int32_t j = 0; j < 4; ++j) {
          bool used;
          // Mirrors the Record calls in AddChain. Slope 5, band 2 of four should touch group 0 at
          // 0 and 1, group 1 at 0, and groups 2 and 3 at 2; the band's other records must stay
          // zero.
          if (slope < 2) used = (g == 0 && j < a) || (g == 2 && j == 0 && a < 3);
          else if (g == 0) used = a > 0 && (j == 0 || (j == 1 && slope >= 3));
          else if (g == 1) used = j <= a - 2;
          else used = j >= a && j <= 2 && (g == 2 || slope >= 3);
          EXPECT_EQ(!RecordIsZero(state, a, g, j), used) << slope << " band " << a << " group " << g << " index " << j;
        }
      }
    }
  }
}

TEST(ZCrossoverFilterBandsTest, CompensatedBandsSumToAnAllPass) {
  for (int32_t slope = 2; slope < 8; ++slope) {
    for (int32_t bands = 2; bands <= 6; ++bands) {
      ZCrossoverFilter c;
      c.Setup(bands, kRate, kSplits, slope);
      // One block of 8192 samples holds the response that is analysed; what rings on beyond it is
      // cut off and has to stay within the tolerance.
      std::vector<float> impulse(8192, 0.0f), sum(8192, 0.0f), y(8192);
      impulse[0] = 1.0f;
      for (int32_t a = 0; a < bands; ++a) {
        ZCrossoverState state;
        c.ProcessBand(state, a, impulse.data(), y.data(), int32_t(y.size()));
        // Adding the bands as signals keeps their phase, which is what the all-passes have to line
        // up; adding magnitudes would hide an error there.
        for (size_t i = 0; i < y.size(); ++i) sum[i] += y[i];
      }
      const std::vector<double> m = Magnitudes(sum);
      for (size_t k = 1; k < m.size(); ++k) ASSERT_NEAR(m[k], 1.0, 2e-3) << slope << " " << bands << " bin " << k;
    }
  }
}

TEST(ZCrossoverFilterBandsTest, UncompensatedBandsHaveTheSameMagnitude) {
  ZCrossoverFilter c;
  c.Setup(5, kRate, kSplits, 4);
  std::vector<float> impulse(8192, 0.0f), a(8192), b(8192);
  impulse[0] = 1.0f;
  // Bands 0 and 1 have no all-pass to drop, so the two forms differ from band 2 on, and then only
  // in phase.
  for (int32_t band = 0; band < 5; ++band) {
    ZCrossoverState s1, s2;
    c.ProcessBand(s1, band, impulse.data(), a.data(), 8192);
    c.ProcessBandUncompensated(s2, band, impulse.data(), b.data(), 8192);
    const std::vector<double> ma = Magnitudes(a), mb = Magnitudes(b);
    for (size_t k = 0; k < ma.size(); ++k) ASSERT_NEAR(ma[k], mb[k], 1e-4) << band << " bin " << k;
  }
}

TEST(ZCrossoverFilterBandsTest, SlopesAboveSevenRunAsSeven) {
  const std::vector<float> x = ZTestNoise(300, 4);
  ZCrossoverFilter c;
  c.Setup(3, kRate, kSplits, 7);
  std::vector<float> a(x.size()), b(x.size());
  ZCrossoverState s1, s2;
  c.ProcessBand(s1, 1, x.data(), a.data(), 300);
  // Written straight into the field, past Setup's clamp, with the designed chains unchanged; only
  // the clamp inside the band chain handles the 12.
  c.Slope = 12;
  c.ProcessBand(s2, 1, x.data(), b.data(), 300);
  EXPECT_EQ(a, b);
}

TEST(ZCrossoverFilterBandsTest, BandsOutsideTheCrossoverCopy) {
  const std::vector<float> x = ZTestNoise(64, 5);
  struct Case {
    int32_t bands, band;
  } cases[] = {{1, 0}, {3, -1}, {3, 3}, {0, 0}};
  // The cases are a single band, an index below the range, one just past it, and no bands; each
  // fails a condition in Representable.
  for (const Case& k : cases) {
    ZCrossoverFilter c;
    c.Setup(k.bands, kRate, kSplits, 4);
    ZCrossoverState state;
    // Filled with 7 so that an output nobody wrote would not pass for a copy.
    std::vector<float> y(x.size(), 7.0f);
    c.ProcessBand(state, k.band, x.data(), y.data(), 64);
    EXPECT_EQ(y, x) << k.bands << " " << k.band;
    c.ProcessBandUncompensated(state, k.band, x.data(), y.data(), 64);
    EXPECT_EQ(y, x) << k.bands << " " << k.band;
  }
}

TEST(ZCrossoverFilterBandsTest, OnlyANewBandCountClearsTheMemories) {
  const std::vector<float> x = ZTestNoise(400, 6);
  ZCrossoverFilter c;
  c.Setup(3, kRate, kSplits, 4);
  ZCrossoverState state;
  std::vector<float> whole(400), split(400);
  {
    ZCrossoverState fresh;
    c.ProcessBand(fresh, 1, x.data(), whole.data(), 400);
  }
  // Blocks with an unchanged band count continue one stream (the cascade kernels group
  // samples by block length, so the split changes only the rounding).
  c.ProcessBand(state, 1, x.data(), split.data(), 150);
  // Continues with the same state at sample 150; a cleared history would show as a deviation from
  // the single 400-sample run.
  c.ProcessBand(state, 1, x.data() + 150, split.data() + 150, 250);
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(split[i], whole[i], 1e-6) << i;
  // A new band count starts from silence, like a fresh state.
  c.Setup(4, kRate, kSplits, 4);
  std::vector<float> again(400), reference(400);
  c.ProcessBand(state, 1, x.data(), again.data(), 400);
  ZCrossoverState fresh;
  c.ProcessBand(fresh, 1, x.data(), reference.data(), 400);
  // Exact equality is fair here: both runs use one block of 400 samples and start from zeroed
  // histories.
  EXPECT_EQ(again, reference);
  EXPECT_EQ(state.GridBandCount(), 4);
  // 4 bands x 4 groups x 4 indices.
  EXPECT_EQ(state.RecordCount(), 64);
}

TEST(ZCrossoverFilterBandsTest, SixBandsFitInsideTheState) {
  const std::vector<float> x = ZTestNoise(512, 7);
  std::vector<float> y(512);
  ZCrossoverFilter c;
  c.Setup(6, kRate, kSplits, 7);
  ZCrossoverState state;
  // Started after Setup, so what counts is the layout of the state and the filtering of the six
  // bands.
  ZAllocationCounter counter;
  for (int32_t a = 0; a < 6; ++a) c.ProcessBand(state, a, x.data(), y.data(), 512);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_FALSE(state.UsesHeap());
  // 6 x 4 x 6 records, which fill the inline storage exactly.
  EXPECT_EQ(state.RecordCount(), 144);
  EXPECT_EQ(state.RecordCapacity(), 144);
  // Seven bands need 196 records: heap storage of 256, back inline for fewer bands.
  const double seven[6] = {100, 300, 900, 2700, 8000, 16000};
  c.Setup(7, kRate, seven, 7);
  c.ProcessBand(state, 6, x.data(), y.data(), 512);
  EXPECT_TRUE(state.UsesHeap());
  EXPECT_EQ(state.RecordCapacity(), 256);
  c.Setup(2, kRate, seven, 7);
  c.ProcessBand(state, 0, x.data(), y.data(), 512);
  EXPECT_FALSE(state.UsesHeap());
  EXPECT_EQ(state.RecordCapacity(), 16);
}


// The sequential form against ProcessBand, every slope and band count, over two blocks
// of different lengths so that the carried memories and the residual's reuse count.
// One channel, and a pair through the stereo form (the second channel another signal).
TEST(ZCrossoverFilterBandsTest, SequentialBandsEqualTheBandChains) {
  const std::vector<float> x = ZTestNoise(1100, 11), x2 = ZTestNoise(1100, 21);
  for (int32_t slope = 0; slope < 8; ++slope) {
    // n = 1 takes the copy path in both forms.
    for (int32_t n = 1; n <= 6; ++n) {
      ZCrossoverFilter c;
      c.Setup(n, kRate, kSplits, slope);
      ZCrossoverState sequential, left, right;
      // One state per band for each channel: own[0] to own[n - 1] for x, own[n] to own[2n - 1] for
      // x2. The sequential side uses one state for all bands of a channel, as its residual must
      // pass from band to band.
      std::unique_ptr<ZCrossoverState[]> own(new ZCrossoverState[size_t(2 * n)]);
      std::vector<float> y(x.size()), reference(x.size()), sl(x.size()), sr(x.size()), reference2(x.size());
      for (int32_t start : {0, 600}) {
        const int32_t length = start == 0 ? 600 : 500;
        // Ascending order is required, since the sequential form builds on the residual that
        // earlier bands left.
        for (int32_t a = 0; a < n; ++a) {
          c.ProcessBandSequential(sequential, a, x.data() + start, y.data() + start, length);
          c.ProcessBandSequentialStereo(left, right, a, x.data() + start, x2.data() + start, sl.data() + start,
                                        sr.data() + start, length);
          c.ProcessBand(own[a], a, x.data() + start, reference.data() + start, length);
          c.ProcessBand(own[n + a], a, x2.data() + start, reference2.data() + start, length);
          for (int32_t i = start; i < start + length; ++i) {
            ASSERT_NEAR(y[size_t(i)], reference[size_t(i)], 1e-6) << slope << " " << n << " " << a << " " << i;
            ASSERT_NEAR(sl[size_t(i)], reference[size_t(i)], 1e-6) << slope << " " << n << " " << a << " " << i;
            ASSERT_NEAR(sr[size_t(i)], reference2[size_t(i)], 1e-6) << slope << " " << n << " " << a << " " << i;
          }
        }
      }
    }
  }
}

TEST(ZCrossoverFilterBandsTest, SequentialFirstOrderBandsSumToTheInput) {
  const std::vector<float> x = ZTestNoise(512, 12);
  for (int32_t slope : {0, 1}) {
    ZCrossoverFilter c;
    c.Setup(2, kRate, kSplits + 1, slope);
    ZCrossoverState state;
    std::vector<float> low(512), high(512);
    c.ProcessBandSequential(state, 0, x.data(), low.data(), 512);
    // Band 1 is the last, so it has no low-pass and its output is the high-passed residual alone;
    // samples lost on that way would break the sum.
    c.ProcessBandSequential(state, 1, x.data(), high.data(), 512);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(low[i] + high[i], x[i], 1e-6) << slope << " " << i;
  }
}

TEST(ZCrossoverFilterBandsTest, SequentialResidualOnlyGrows) {
  const std::vector<float> x = ZTestNoise(1024, 13);
  std::vector<float> y(1024);
  ZCrossoverFilter c;
  c.Setup(4, kRate, kSplits, 3);
  ZCrossoverState state;
  for (int32_t a = 0; a < 4; ++a) c.ProcessBandSequential(state, a, x.data(), y.data(), 1000);
  EXPECT_EQ(state.Residual.Capacity(), 1024);
  ZAllocationCounter counter;
  // None of these lengths exceeds the first 1000, so Prepare has no reason to grow the residual.
  for (int32_t length : {64, 1000, 1}) {
    for (int32_t a = 0; a < 4; ++a) c.ProcessBandSequential(state, a, x.data(), y.data(), length);
  }
  EXPECT_EQ(counter.Count(), 0);
}


// The bypass path: every split's all-pass in ascending order; nothing without all-passes
// or for a band outside the crossover.
TEST(ZCrossoverFilterBandsTest, AllPassesOfEverySplit) {
  const std::vector<float> x = ZTestNoise(700, 14);
  ZCrossoverFilter c;
  c.Setup(3, kRate, kSplits, 3);
  ZCrossoverState state;
  std::vector<float> y(x);
  // Band 1 has no all-pass in its own chain, yet both splits run here; the band only selects the
  // records.
  c.ProcessAllPass(state, 1, y.data(), y.data(), 700);
  std::vector<double> reference(x.begin(), x.end());
  ZTestFilterChain(c.AllPassSplits[0], reference);
  ZTestFilterChain(c.AllPassSplits[1], reference);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], reference[i], 1e-5) << i;
  for (int32_t slope : {0, 1}) {
    // These slopes return before the state is touched, so reusing it does not matter.
    c.Setup(3, kRate, kSplits, slope);
    std::vector<float> same(x);
    c.ProcessAllPass(state, 1, same.data(), same.data(), 700);
    EXPECT_EQ(same, x) << slope;
  }
  c.Setup(3, kRate, kSplits, 3);
  std::vector<float> outside(x);
  c.ProcessAllPass(state, 3, outside.data(), outside.data(), 700);
  EXPECT_EQ(outside, x);
}

} // namespace

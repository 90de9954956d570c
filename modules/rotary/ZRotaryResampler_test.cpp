/*
 * Exercises the resampler from the choice of factor through filter design and phase arithmetic to
 * the level of a whole round trip. The tests read and set filter stages and channel states
 * directly. As in real use, Setup precedes the processing calls, and Interpolate gets the count
 * that Decimate returned.
 */
#include "modules/rotary/ZRotaryResampler.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

TEST(ZRotaryResamplerTest, EconomyFactorByRate) {
  struct Case {
    bool economy;
    double rate;
    int32_t factor;
  } cases[] = {{true, 44100.0, 1}, {true, 79999.0, 1}, {true, 80000.0, 2}, {true, 96000.0, 2},
               {true, 192000.0, 4}, {true, 384000.0, 9}, {false, 96000.0, 1}, {true, 1e9, 256}};
  for (const Case& c : cases) EXPECT_EQ(ZRotaryResampler::EconomyFactor(c.economy, c.rate), c.factor) << c.rate;
  ZRotaryResampler r;
  r.Setup(2, 96000.0);
  EXPECT_EQ(r.ProcessingRate(), 48000.0);
}

TEST(ZRotaryResamplerTest, SetupDesignsOnceForARateAndFactor) {
  ZRotaryResampler r;
  EXPECT_TRUE(r.Setup(2, 96000.0));
  EXPECT_FALSE(r.Setup(2, 96000.0));
  EXPECT_FALSE(r.Setup(1, 44100.0));  // factor 1: stored, nothing designed
  EXPECT_EQ(r.GetFactor(), 1);
  EXPECT_TRUE(r.Setup(4, 192000.0));
  // The stages run from the sharpest to the flattest: s = 0 uses k = 10, whose Q is 1 / (2 cos(19
  // pi / 40)), about 6.37.
  for (int32_t s = 0; s < 10; ++s) {
    EXPECT_NEAR(r.decimation.Stages[s].Q, 1.0 / (2.0 * std::cos((2 * (10 - s) - 1) * 3.141592653589793 / 40)), 1e-9);
    EXPECT_EQ(r.decimation.Stages[s].Frequency, 20000.0);
    EXPECT_EQ(r.interpolation.Stages[s].C1, r.decimation.Stages[s].C1);
  }
  EXPECT_EQ(r.interpolation.Stages[0].B0, 4.0 * r.decimation.Stages[0].B0);
  EXPECT_EQ(r.interpolation.Stages[1].B0, r.decimation.Stages[1].B0);
}

TEST(ZRotaryResamplerTest, DecimationGridCarriesAcrossSubBlocks) {
  ZRotaryResampler r;
  r.Setup(2, 96000.0);
  ZRotaryResampler::ChannelState& s = r.states[0];
  std::vector<float> x(256, 0.0f);
  // An odd length leaves the grid off by one: 128 samples 2 apart cover 256 positions, one more
  // than the 255 present, so the next sub-block starts at phase 1.
  EXPECT_EQ(r.Decimate(s, x.data(), x.data(), 255), 128);
  r.Interpolate(s, x.data(), 255, 128);
  EXPECT_EQ(s.phase, 1);
  // With the filters out of the way the kept samples show: 1, 3, ..., 255.
  ZRotaryResampler plain;
  plain.Setup(2, 96000.0);
  for (int32_t k = 0; k < 10; ++k) plain.decimation.Stages[k] = ZBiquadFilter();
  // A peak filter with a gain of 0 dB passes its input unchanged.
  for (int32_t k = 0; k < 10; ++k) plain.decimation.Stages[k].Setup(ZBiquadFilter::kPeak, 1000.0, 96000.0, 1.0, 0.0);
  std::vector<float> ramp(256);
  std::iota(ramp.begin(), ramp.end(), 0.0f);
  ZRotaryResampler::ChannelState p;
  p.phase = 1;
  ASSERT_EQ(plain.Decimate(p, ramp.data(), ramp.data(), 256), 128);
  for (int32_t i = 0; i < 128; ++i) ASSERT_NEAR(ramp[size_t(i)], float(2 * i + 1), 1e-4) << i;
  plain.Interpolate(p, ramp.data(), 256, 128);
  EXPECT_EQ(p.phase, 1);
}

TEST(ZRotaryResamplerTest, ABlockShorterThanThePhaseKeepsNothing) {
  ZRotaryResampler r;
  r.Setup(4, 192000.0);
  ZRotaryResampler::ChannelState& s = r.states[0];
  s.phase = 3;
  float x[8] = {0.5f, -0.5f, 9, 9, 9, 9, 9, 9};
  // The first grid point, 3, lies beyond the two samples, so none is kept. Interpolate then takes
  // the block's length off the phase: 3 - 2 = 1.
  EXPECT_EQ(r.Decimate(s, x, x, 2), 0);
  r.Interpolate(s, x, 2, 0);
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_EQ(x[1], 0.0f);
  EXPECT_EQ(x[2], 9.0f);  // nothing written beyond the block
  EXPECT_EQ(s.phase, 1);
}

TEST(ZRotaryResamplerTest, FactorOneCopies) {
  ZRotaryResampler r;
  r.Setup(1, 48000.0);
  std::vector<float> in = ZTestNoise(100, 2), out(100);
  EXPECT_EQ(r.Decimate(r.states[0], in.data(), out.data(), 100), 100);
  EXPECT_EQ(out, in);
  r.Interpolate(r.states[0], out.data(), 100, 100);
  EXPECT_EQ(out, in);
}

TEST(ZRotaryResamplerTest, RoundTripKeepsAOneKilohertzSine) {
  for (const int32_t factor : {2, 4}) {
    const double rate = 48000.0 * factor;
    ZRotaryResampler r;
    r.Setup(factor, rate);
    const int32_t n = 255 * 80;  // sub-blocks that are not multiples of the factor
    std::vector<float> x = ZTestSine(1000.0, rate, n, 0.5f), y = x;
    for (int32_t at = 0; at < n; at += 255) {
      const int32_t m = r.Decimate(r.states[0], y.data() + at, y.data() + at, 255);
      r.Interpolate(r.states[0], y.data() + at, 255, m);
    }
    double ex = 0, ey = 0;
    // Only the second half is measured, which leaves the filters' settling out of the energy
    // ratio.
    for (int32_t k = n / 2; k < n; ++k) ex += x[size_t(k)] * x[size_t(k)], ey += y[size_t(k)] * y[size_t(k)];
    EXPECT_NEAR(10 * std::log10(ey / ex), 0.0, 0.1) << factor;
  }
  ZAllocationCounter counter;
  ZRotaryResampler r;
  r.Setup(2, 96000.0);
  std::vector<float> x(256, 0.25f);
  // This counter starts after the vector has its memory, so it sees just the two processing calls.
  ZAllocationCounter after;
  const int32_t m = r.Decimate(r.states[1], x.data(), x.data(), 256);
  r.Interpolate(r.states[1], x.data(), 256, m);
  EXPECT_EQ(after.Count(), 0);
}

TEST(ZRotaryResamplerTest, SamplesInTenMilliseconds) {
  // A fraction counts as a full sample: 48000.5 gives 480.005, hence 481.
  EXPECT_EQ(SamplesIn10ms(44100.0), 441);
  EXPECT_EQ(SamplesIn10ms(48000.5), 481);
  EXPECT_EQ(SamplesIn10ms(96000.0), 960);
}

} // namespace

/*
 * Tests both runs of a design on peaks set up by hand, so that the results do not depend on how
 * the kinds build their sections. Noise goes through Process or ProcessGainFollowing, and outputs
 * and section memories are compared with a plain double recursion or with values worked out by
 * hand. The last test feeds in a runaway coefficient and a NaN.
 */
#include "library/dsp/equalizer/ZBandFilterDesign.h"

#include "library/dsp/testing/ZDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ZBandFilterDesign Peaks(int32_t n, double share) {
  ZBandFilterDesign d;
  d.Sections.resize(size_t(n));
  // Set up at 0 dB; in the gain-following run ComputeTwoPole replaces these coefficients for each
  // sample.
  for (int32_t i = 0; i < n; ++i) d.Sections[size_t(i)].Setup(ZBiquadFilter::kPeak, 1000.0 * (i + 1), 48000.0, 1.0, 0.0);
  d.SectionsInUse = n;
  d.GainShares.assign(size_t(n), share);
  return d;
}

// Direct form in double, limited as the primitives limit.
float Reference(const ZBiquadFilter& f, BiquadState& s, double x) {
  double y = f.B0 * x + f.B1 * s.x1 + f.B2 * s.x2 + f.C1 * s.y1 + f.C2 * s.y2;
  y = std::max(-100000.0, std::min(100000.0, y));
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return float(y);
}

TEST(ZBandFilterDesign, StatesFollowTheSectionCount) {
  ZBandFilterDesign d = Peaks(4, 1.0);
  // Four sections are stored but only three are in use, and the states have to go by the latter.
  d.SectionsInUse = 3;
  ZSectionStates states;
  std::vector<float> x = ZTestNoise(64, 3), y(64);
  d.Process(states, x.data(), y.data(), 64);
  EXPECT_NE(states.States[0].y1, 0.0);
  d.SectionsInUse = 4;  // 3 -> 4: every memory starts again
  // With a count of 0 no audio runs, so the zeros can only come from the states being prepared
  // again.
  d.Process(states, x.data(), y.data(), 0);
  for (const BiquadState& s : states.States) EXPECT_EQ(s.y1, 0.0);
  d.Process(states, x.data(), y.data(), 64);
  const double kept = states.States[3].y1;
  d.Process(states, x.data(), y.data(), 0);  // 4 -> 4 keeps them
  EXPECT_EQ(states.States[3].y1, kept);
  // No section in use leaves the output alone.
  ZBandFilterDesign none;
  std::vector<float> untouched(8, 5.0f);
  none.Process(states, x.data(), untouched.data(), 8);
  EXPECT_EQ(untouched, std::vector<float>(8, 5.0f));
}

TEST(ZBandFilterDesign, GainFollowingRedesignsEverySample) {
  ZBandFilterDesign d = Peaks(1, 1.0);
  ZSectionStates a, b;
  ZSectionStates* states[2] = {&a, &b};
  std::vector<float> left = ZTestNoise(128, 1), right = ZTestNoise(128, 2);
  // The channels are processed in place, so the inputs are kept for the reference.
  const std::vector<float> l0 = left, r0 = right;
  float* channels[2] = {left.data(), right.data()};
  std::vector<float> gains(128, -6.0f), work(128);
  d.ProcessGainFollowing(states, channels, 128, 2, gains.data(), work.data());
  EXPECT_NEAR(work[0], std::pow(10.0, -6.0 / 40.0), 1e-6);
  ZBiquadFilter ref = d.Sections[0];
  // The gain curve is constant, so the factor of sample 0 gives the coefficients for the whole
  // block.
  ref.ComputeTwoPole(double(work[0]));
  BiquadState sl{}, sr{};
  for (size_t j = 0; j < 128; ++j) {
    // Exact equality holds only if both channels get the same coefficients and keep separate
    // memories.
    ASSERT_EQ(left[j], Reference(ref, sl, l0[j])) << j;
    ASSERT_EQ(right[j], Reference(ref, sr, r0[j])) << j;
  }
  // A share of 0 follows the factors the previous gain section left.
  ZBandFilterDesign pair = Peaks(2, 0.0);
  pair.GainShares[0] = 0.5;
  ZSectionStates one;
  ZSectionStates* single[1] = {&one};
  std::vector<float> mono = ZTestNoise(32, 4);
  float* m[1] = {mono.data()};
  pair.ProcessGainFollowing(single, m, 32, 1, gains.data(), work.data());
  // Share 0.5 halves -6 dB to -3, and A is 10^(-3/40), about 0.841. The second section has share
  // 0, so it leaves `work` as it was.
  EXPECT_NEAR(work[31], std::pow(10.0, -3.0 / 40.0), 1e-6);
}

TEST(ZBandFilterDesign, LimitsAndNotANumber) {
  ZBandFilterDesign d;
  d.Sections.resize(1);
  d.Sections[0].Setup(ZBiquadFilter::kLowPass, 100.0, 48000.0, 0.7, 0.0);
  d.Sections[0].B0 = 1e6;  // a runaway section
  d.SectionsInUse = 1;
  ZSectionStates s;
  std::vector<float> x(8, 1.0f), y(8);
  d.Process(s, x.data(), y.data(), 8);
  // 1e6 x 1 is limited to 100000.
  EXPECT_EQ(y[0], 100000.0f);
  EXPECT_EQ(s.States[0].y1, 100000.0);  // the limited value enters the memory

  ZBandFilterDesign p = Peaks(1, 1.0);
  ZSectionStates t;
  std::vector<float> in = ZTestNoise(16, 6), out(16);
  in[5] = std::nan("");
  p.Process(t, in.data(), out.data(), 16);
  EXPECT_EQ(out[5], 0.0f);
  for (float v : out) EXPECT_TRUE(std::isfinite(v));
  // After the bad sample the section starts from silence: sample 6 is b0 x.
  EXPECT_FLOAT_EQ(out[6], float(p.Sections[0].B0 * in[6]));
}

} // namespace

#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/string/ZException.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

TEST(ZEqualizerResponse, EqualsTheSectionsMagnitudesComputedDirectly) {
  ZEqualizerRig rig(7);
  const int32_t types[] = {ZBiquadFilter::kPeak,  ZBiquadFilter::kLowShelf, ZBiquadFilter::kHighShelf,
                           ZBiquadFilter::kNotch, ZBiquadFilter::kLowPass,  ZBiquadFilter::kPeak,
                           ZBiquadFilter::kBandPass};
  for (int32_t i = 0; i < 7; ++i) {
    ZEqualizerBand& b = rig.Band(i);
    b.Type = types[i];
    b.Frequency = 1.8 + 0.33 * i;
    b.Gain = 8.0 - 3.0 * i;
  }
  rig.Band(4).Order = 2;
  rig.Band(5).HarmonicsDepth = 0.7;
  rig.Band(6).ActiveOnChannel[0] = false;
  rig.SetHighPass(35.0, 5);
  rig.SetLowPass(17000.0, 3);
  rig.Update();
  ASSERT_GT(rig.eq.StagesInUse, 10);
  for (int32_t i = 0; i < 200; ++i) {
    const double x = 1.3 + 3.0 * i / 199.0;
    const double hz = std::pow(10.0, x);
    double m = 1.0;
    for (int32_t s = 0; s < rig.eq.StagesInUse; ++s)
      if (rig.eq.Stages[s].ActiveOnChannel[0]) m *= ZSectionMagnitude(rig.eq.Stages[s].Section, hz, 48000.0);
    for (int32_t s = 0; s < rig.eq.HighPassCascade.Count; ++s)
      m *= ZSectionMagnitude(rig.eq.HighPassCascade[s], hz, 48000.0);
    for (int32_t s = 0; s < rig.eq.LowPassCascade.Count; ++s)
      m *= ZSectionMagnitude(rig.eq.LowPassCascade[s], hz, 48000.0);
    // 1e-9 dB, relative to the level below -1 dB: in a cut's stop band the double-precision
    // denominator loses a few bits to cancellation (about 2e-9 dB at -30 dB here).
    const double dB = 20.0 * std::log10(std::max(m, 1e-10));  // the floor of -200 dB
    ASSERT_NEAR(rig.eq.GetResponse(x, 0), dB, 1e-9 * std::max(1.0, std::fabs(dB))) << hz;
  }
}

TEST(ZEqualizerResponse, PeaksCornersAndFloors) {
  // A peak's gain at its centre.
  ZEqualizerRig peak(1);
  peak.Band(0).Gain = 7.5;
  peak.Update();
  EXPECT_NEAR(peak.eq.GetResponse(3.0, 0), 7.5, 0.01);
  // The ten-section high-pass is -3.01 dB at its corner.
  ZEqualizerRig cut(1);
  cut.eq.WetShare = 0.0f;
  cut.SetHighPass(200.0, 11);
  cut.Update();
  EXPECT_NEAR(cut.eq.GetResponse(std::log10(200.0), 1), -3.0103, 0.01);
  // At and above half the rate: exactly -200 dB; a notch at its centre too, never -inf.
  EXPECT_EQ(peak.eq.GetResponse(std::log10(24000.0), 0), -200.0);
  EXPECT_EQ(peak.eq.GetResponse(5.0, 0), -200.0);
  ZEqualizerRig notch(1);
  notch.Band(0).Type = ZBiquadFilter::kNotch;
  notch.Update();
  EXPECT_EQ(notch.eq.GetResponse(3.0, 0), -200.0);
  // No stage and no cut: 0 dB.
  ZEqualizerRig none(1);
  none.eq.WetShare = 0.0f;
  none.Update();
  EXPECT_EQ(none.eq.GetResponse(3.0, 0), 0.0);
}

TEST(ZEqualizerResponse, ParallelMixes) {
  ZEqualizerRig avg(2);
  avg.eq.Parallel = true;
  avg.eq.MixMode = 1;
  for (int32_t i = 0; i < 2; ++i) avg.Band(i).Gain = 9.0;
  avg.Band(1).ActiveOnChannel[1] = false;
  avg.Update();
  const ZBiquadFilter& s = avg.eq.Stages[0].Section;
  const double hz = 1300.0;
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / 48000.0), z2 = z1 * z1;
  const std::complex<double> h = (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
  EXPECT_NEAR(avg.eq.GetResponse(std::log10(hz), 1), 20.0 * std::log10(std::abs(h + 1.0) / 2.0), 1e-9);

  ZEqualizerRig sum(2);
  sum.eq.Parallel = true;
  sum.eq.MixMode = 2;
  for (int32_t i = 0; i < 2; ++i) sum.Band(i).Gain = 9.0;
  sum.Update();
  ZEqualizerRig one(1);
  one.Band(0).Gain = 9.0;
  one.Update();
  EXPECT_NEAR(sum.eq.GetResponse(std::log10(hz), 0) - one.eq.GetResponse(std::log10(hz), 0), 6.0206, 1e-4);
}

} // namespace

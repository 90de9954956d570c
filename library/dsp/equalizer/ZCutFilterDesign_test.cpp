/*
 * Designs cascades and measures them through CascadeResponse, so the Q table is judged by the
 * resulting curve and not by its digits. A second test covers the limits of the order index.
 */
#include "library/dsp/equalizer/ZCutFilterDesign.h"

#include "library/dsp/equalizer/ZFilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double CascadeDb(const ZFilterCascade10& c, double hz, double rate) {
  const ZDelayTerms z = ZDelayTerms::At(2.0 * M_PI * hz / rate);
  return 20.0 * std::log10(CascadeResponse(c.Stages, c.Count, z).Abs());
}

TEST(ZCutFilterDesign, ButterworthCascadesAreThreeDecibelsDownAtTheCorner) {
  for (int32_t k = 2; k <= 11; ++k) {
    for (bool high : {true, false}) {
      ZFilterCascade10 c;
      c.Count = DesignCutCascade(c, high, k, 1000.0, 48000.0);
      ASSERT_EQ(c.Count, k - 1);
      // -3.0103 dB is 20 log10(1 / sqrt(2)), the Butterworth gain at the corner for every order,
      // so one expected value serves all k.
      EXPECT_NEAR(CascadeDb(c, 1000.0, 48000.0), -3.0103, 0.01) << k << high;
      // An octave into the stop band falls by about 6 dB per order.
      EXPECT_LT(CascadeDb(c, high ? 500.0 : 2000.0, 48000.0), -6.0 * (k - 1) + 1.0) << k << high;
    }
  }
}

TEST(ZCutFilterDesign, OrderIndexLimits) {
  ZFilterCascade10 c;
  EXPECT_EQ(DesignCutCascade(c, true, 0, 100.0, 48000.0), 0);
  EXPECT_EQ(DesignCutCascade(c, true, -4, 100.0, 48000.0), 0);
  EXPECT_EQ(DesignCutCascade(c, false, 1, 100.0, 48000.0), 1);
  EXPECT_EQ(c[0].Type, ZBiquadFilter::kLowPass6);
  // 40 is limited to 11, which gives the longest cascade of 10 sections.
  EXPECT_EQ(DesignCutCascade(c, false, 40, 100.0, 48000.0), 10);
  EXPECT_EQ(CutSectionQ(1, 0), 0.0);
  // Order index 3 has sections 0 and 1, so 2 is the first index past its end.
  EXPECT_EQ(CutSectionQ(3, 2), 0.0);
}

} // namespace

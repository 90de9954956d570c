/*
 * Checks the design of the kinds against worked section counts, gains, Qs and shares, then against
 * a response computed apart from the class. DirectDb multiplies the sections out from their stored
 * coefficients, while Db goes through Magnitude, so an error in either path shows as a difference.
 * The focus filters are compared with H - 1 of a real peak, and a sweep over the parameters checks
 * the limit that stage storage is sized by.
 */
#include "library/dsp/equalizer/ZBandFilterDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kRate = 48000.0;
constexpr double kQ = 0.7071067811865476;
constexpr double kWidth = 0.8746168546108438;

double DirectDb(const ZBandFilterDesign& d, double hz) {
  using C = std::complex<long double>;
  // The delay z^-1 at this frequency. Long double keeps the reference's own rounding well under
  // the tolerance where that type is wider than double.
  const C z1 = std::polar(1.0L, -2.0L * 3.141592653589793238462643383279502884L * (long double)hz / (long double)kRate);
  const C z2 = z1 * z1;
  long double m = 1.0L;
  for (int32_t i = 0; i < d.SectionsInUse; ++i) {
    const ZBiquadFilter& s = d.Sections[size_t(i)];
    const C b = (long double)s.B0 + (long double)s.B1 * z1 + (long double)s.B2 * z2;
    // The stored C1 and C2 are added in the recursion, so they enter the denominator with a minus.
    const C a = 1.0L - (long double)s.C1 * z1 - (long double)s.C2 * z2;
    m *= std::abs(b) / std::abs(a);
  }
  return double(20.0L * std::log10(m));
}

double Db(const ZBandFilterDesign& d, double hz) { return 20.0 * std::log10(d.Magnitude(2.0 * M_PI * hz / kRate)); }

TEST(ZBandFilterDesignKinds, TheTablesCases) {
  ZBandFilterDesign d;
  d.Design(4, 12.0, 1000.0, kRate, kQ, 0.0, 5.0);  // "LowShelfHO", width 0: order 10
  ASSERT_EQ(d.SectionsInUse, 10);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(d.Sections[size_t(i)].Type, ZBiquadFilter::kLowShelf);
    EXPECT_NEAR(d.Sections[size_t(i)].Gain, 1.2, 1e-12);
    // Ten sections share 12 dB, so the first carries a tenth of the gain and the rest follow its
    // factors.
    EXPECT_EQ(d.GainShares[size_t(i)], i == 0 ? 0.1 : 0.0);
  }
  d.Design(4, 12.0, 1000.0, kRate, kQ, 1.0, 5.0);  // width 1: order 0
  ASSERT_EQ(d.SectionsInUse, 1);
  EXPECT_NEAR(d.Sections[0].Q, 0.38, 1e-12);
  d.Design(4, 12.0, 1000.0, kRate, kQ, 0.5, 5.0);  // order 2.5: rows 1 and 2
  ASSERT_EQ(d.SectionsInUse, 5);
  // Each row gets half of the 12 dB: 6 dB over two sections is 3, and over three sections it is 2.
  for (int32_t i = 0; i < 2; ++i) EXPECT_NEAR(d.Sections[size_t(i)].Gain, 3.0, 1e-12);
  for (int32_t i = 2; i < 5; ++i) EXPECT_NEAR(d.Sections[size_t(i)].Gain, 2.0, 1e-12);
  // Half the gain over two sections is 0.25. The second row starts at index 2 with half over
  // three, or 1/6.
  EXPECT_NEAR(d.GainShares[0], 0.25, 1e-12);
  EXPECT_NEAR(d.GainShares[2], 1.0 / 6.0, 1e-12);
  EXPECT_EQ(d.GainShares[1], 0.0);

  d.Design(13, 0.0, 1000.0, kRate, 0.9, kWidth, 0.0);  // "LowPass", order 0
  ASSERT_EQ(d.SectionsInUse, 1);
  // Order 0 picks the row with one section, whose Q of 0.7071 nearly cancels the 1.4142 and leaves
  // about 0.9.
  EXPECT_NEAR(d.Sections[0].Q, 0.9 * 1.41421356234619 * 0.7071067812, 1e-12);
  // Order 5 is used as row 5, which has six sections.
  d.Design(13, 0.0, 1000.0, kRate, 0.9, kWidth, 5.0);
  EXPECT_EQ(d.SectionsInUse, 6);

  // 30 kHz is past half the rate, so one shelf is left. It has a fixed Q and ignores the 3.0
  // passed in.
  d.Design(7, 6.0, 15000.0, kRate, 3.0, kWidth, 5.0);  // "HighSlope" at 15 kHz
  ASSERT_EQ(d.SectionsInUse, 1);
  EXPECT_EQ(d.Sections[0].Type, ZBiquadFilter::kHighShelf);
  EXPECT_EQ(d.Sections[0].Q, kQ);

  d.Design(6, 6.0, 1000.0, kRate, kQ, kWidth, 5.0);  // "LowSlope" at 1 kHz
  ASSERT_EQ(d.SectionsInUse, 8);
  // Seven halvings of 1000 Hz give 7.8125, the first value not above 10; with the start itself
  // that makes eight shelves.
  EXPECT_EQ(d.Sections[0].Frequency, 7.8125);
  const double s = 1.0 / (std::log2(1000.0) - 3.8219280948873626);
  EXPECT_NEAR(d.Sections[0].Gain, 6.0 * s, 1e-12);
  EXPECT_NEAR(d.GainShares[0], s, 1e-12);

  // Below 40 Hz (above 10 kHz) the cascade is rescaled once, to first order, so that its
  // response at 20 Hz (20 kHz) comes to the band gain.
  d.Design(6, 6.0, 30.0, kRate, kQ, kWidth, 5.0);
  EXPECT_NEAR(Db(d, 20.0), 6.0, 1e-3);
  // Twice 12000 is 24000, which is not below half the rate, so the design is one shelf with the
  // full gain.
  d.Design(7, -6.0, 12000.0, kRate, kQ, kWidth, 5.0);
  EXPECT_NEAR(Db(d, 20000.0), -6.0, 0.05);

  // A negative first share (the band shelf's second half comes first only in sign) is 1.
  d.Design(2, 6.0, 1000.0, kRate, kQ, 0.3, 5.0);
  EXPECT_GT(d.GainShares[0], 0.0);
  EXPECT_EQ(ZBandFilterDesign::KindOfBandType(6), 11);
  EXPECT_EQ(ZBandFilterDesign::KindOfBandType(15), -1);
  EXPECT_FALSE(ZBandFilterDesign::KindHasGain(13));
  EXPECT_TRUE(ZBandFilterDesign::KindHasGain(7));
}

TEST(ZBandFilterDesignKinds, EveryKindsResponseIsItsSectionsProduct) {
  for (int32_t kind = 0; kind <= 17; ++kind) {
    ZBandFilterDesign d;
    d.Design(kind, 7.5, 900.0, kRate, 1.3, 0.4, 3.0);
    ASSERT_GT(d.SectionsInUse, 0) << kind;
    for (int32_t i = 0; i < 200; ++i) {
      // Spaces 200 points evenly in pitch from 20 Hz to 20 kHz.
      const double hz = 20.0 * std::pow(1000.0, i / 199.0);
      const double ref = DirectDb(d, hz);
      if (ref < -150.0) continue;  // a notch's centre
      // The tolerance is relative above 1 dB and absolute below, so that it does not shrink to
      // nothing where the response is near 0 dB.
      ASSERT_NEAR(Db(d, hz), ref, 1e-9 * std::max(1.0, std::fabs(ref))) << kind << " at " << hz;
    }
  }
}

TEST(ZBandFilterDesignKinds, FocusFilters) {
  ZBandFilterDesign d;
  d.DesignFocus(0, 0.0, 1000.0, kRate, 2.0, kWidth, 5.0, false);  // the detector's, Q 2
  // At the centre the peak has gain 2, so H - 1 is 1.
  EXPECT_NEAR(d.Magnitude(2.0 * M_PI * 1000.0 / kRate), 1.0, 1e-6);
  // 8000 and 125 Hz lie three octaves either side of the centre, where the peak is close to 1 and
  // H - 1 close to 0.
  EXPECT_LT(d.Magnitude(2.0 * M_PI * 8000.0 / kRate), 0.1);
  EXPECT_LT(d.Magnitude(2.0 * M_PI * 125.0 / kRate), 0.1);
  // At every Q the focus is |H - 1| of the peak the band would be at +6.02 dB.
  for (double q : {0.3, 2.0, 9.0}) {
    d.DesignFocus(0, 0.0, 1000.0, kRate, q, kWidth, 5.0, false);
    ZBiquadFilter peak;
    // The same level that DesignFocus uses for a gain of 0, so the two peaks agree and only the
    // subtraction is tested.
    peak.Setup(ZBiquadFilter::kPeak, 1000.0, kRate, q, 6.02059991327);
    for (double hz : {50.0, 700.0, 1000.0, 1500.0, 12000.0}) {
      using C = std::complex<double>;
      const C z1 = std::polar(1.0, -2.0 * M_PI * hz / kRate), z2 = z1 * z1;
      const C h = (peak.B0 + peak.B1 * z1 + peak.B2 * z2) / (1.0 - peak.C1 * z1 - peak.C2 * z2);
      EXPECT_NEAR(d.Magnitude(2.0 * M_PI * hz / kRate), std::abs(h - 1.0), 1e-9) << q << " " << hz;
    }
  }
  d.DesignFocus(0, 6.0, 1000.0, kRate, 2.0, kWidth, 5.0, false);  // a +6 dB listen stage
  // H - 1 should reach the band gain itself, about 1.995 for 6 dB, with half a percent allowed.
  EXPECT_NEAR(d.Magnitude(2.0 * M_PI * 1000.0 / kRate), std::pow(10.0, 6.0 / 20.0), 0.005 * std::pow(10.0, 0.3));
  ZBandFilterDesign swapped, high;
  // Swapped, the low-pass kind 13 becomes 27 - 13 = 14, the high-pass.
  swapped.DesignFocus(13, 0.0, 1000.0, kRate, 0.9, kWidth, 2.0, true);
  high.Design(14, 0.0, 1000.0, kRate, 0.9, kWidth, 2.0);
  ASSERT_EQ(swapped.SectionsInUse, high.SectionsInUse);
  for (int32_t i = 0; i < high.SectionsInUse; ++i) {
    EXPECT_EQ(swapped.Sections[size_t(i)].Type, ZBiquadFilter::kHighPass);
    EXPECT_EQ(swapped.Sections[size_t(i)].B0, high.Sections[size_t(i)].B0);
  }
}

// Every design and focus over the kinds, orders, widths, frequencies and rates fits the
// sections the equaliser reserves for a stage, and the largest reaches it.
TEST(ZBandFilterDesignKinds, NoDesignExceedsTheLargestSize) {
  int32_t largest = 0;
  ZBandFilterDesign d;
  for (double rate : {44100.0, 96000.0, 192000.0})
    for (int32_t kind = 0; kind <= 17; ++kind)
      for (double order = -1.0; order <= 10.0; order += 0.25)
        for (double w = 0.0; w <= 1.0; w += 0.0625)
          for (double f : {20.0, 35.0, 100.0, 1000.0, 10000.0, 20000.0, 0.49 * rate}) {
            d.Design(kind, 6.0, f, rate, kQ, w, order);
            largest = std::max(largest, d.SectionsInUse);
            for (bool swap : {false, true}) {
              d.DesignFocus(kind, 6.0, f, rate, kQ, w, order, swap);
              largest = std::max(largest, d.SectionsInUse);
            }
            // Sits inside the loops so that a failure reports the parameters that caused it.
            ASSERT_LE(largest, ZBandFilterDesign::kMaxSections) << kind << " " << order << " " << w << " " << f;
          }
  // Kind 3 gets there: two shelves of 19 sections each at an order such as 9.25. Equality also
  // catches a limit that is larger than needed.
  EXPECT_EQ(largest, ZBandFilterDesign::kMaxSections);
}

} // namespace

/*
 * Checks the filter designs from three sides: coefficients against formulas written out
 * separately, magnitudes on the unit circle at frequencies where the response is known, and a run
 * of the difference equation. Further tests cover what Setup stores, what survives a refused type,
 * how unusable inputs are mended, and who owns the pair state. Magnitude, Reference and Filter are
 * the shared helpers. The ownership test swaps the static pair-state deleter, so it has to put it
 * back.
 */
#include "library/dsp/ZBiquadFilter.h"

#include "library/core/string/ZException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// |H(e^(j theta))| of a designed section.
double Magnitude(const ZBiquadFilter& f, double theta) {
  // z1 is a delay of one sample at the angle theta, in radians per sample; 0 is DC and pi the
  // Nyquist frequency.
  const std::complex<double> z1 = std::polar(1.0, -theta);
  const std::complex<double> num = f.B0 + f.B1 * z1 + f.B2 * z1 * z1;
  // C1 and C2 are added in the recurrence, so they move to the left side with a minus sign.
  const std::complex<double> den = 1.0 - f.C1 * z1 - f.C2 * z1 * z1;
  return std::abs(num / den);
}

// Kept before division by a0 and with the usual signs of a1 and a2; the comparing test normalises
// and negates them.
struct Coefficients {
  double b0, b1, b2, a0, a1, a2;
};

// The textbook designs, written out here from their definitions.
Coefficients Reference(int type, double w, double q, double gainDb) {
  const double A = std::pow(10.0, gainDb / 40.0), k = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
  const double beta = 2 * std::sqrt(A) * alpha, c = std::exp(-w);
  // z is the zero's coefficient relative to B0, so the DC gain of type 12 is K x (1 + z) = 1.
  const double K = 0.8848307453347383, z = 0.11516925466526173 / K;
  const double t = std::tan(w / 2);  // bilinear first order: b = (t, t), a = (1 + t, t - 1)
  switch (type) {
    case 0: return {1 + alpha * A, -2 * k, 1 - alpha * A, 1 + alpha / A, -2 * k, 1 - alpha / A};
    case 2: return {A * ((A + 1) - (A - 1) * k + beta), 2 * A * ((A - 1) - (A + 1) * k), A * ((A + 1) - (A - 1) * k - beta),
                    (A + 1) + (A - 1) * k + beta, -2 * ((A - 1) + (A + 1) * k), (A + 1) + (A - 1) * k - beta};
    case 3: return {A * ((A + 1) + (A - 1) * k + beta), -2 * A * ((A - 1) + (A + 1) * k), A * ((A + 1) + (A - 1) * k - beta),
                    (A + 1) - (A - 1) * k + beta, 2 * ((A - 1) - (A + 1) * k), (A + 1) - (A - 1) * k - beta};
    case 4: return {(1 - k) / 2, 1 - k, (1 - k) / 2, 1 + alpha, -2 * k, 1 - alpha};
    case 5: return {(1 + k) / 2, -(1 + k), (1 + k) / 2, 1 + alpha, -2 * k, 1 - alpha};
    case 6: return {1 - c, 0, 0, 1, -c, 0};
    case 7: return {(1 + c) / 2, -(1 + c) / 2, 0, 1, -c, 0};
    case 8: return {alpha, 0, -alpha, 1 + alpha, -2 * k, 1 - alpha};
    case 9: return {1, -2 * k, 1, 1 + alpha, -2 * k, 1 - alpha};
    case 10: return {1 - alpha, -2 * k, 1 + alpha, 1 + alpha, -2 * k, 1 - alpha};
    case 11: return {c, -1, 0, 1, -c, 0};
    case 12: return {K * (1 - c), K * (1 - c) * z, 0, 1, -c, 0};
    case 13: return {1 - K * (1 - c), -(c + K * (1 - c) * z), 0, 1, -c, 0};
    // The filter computes this through sine and cosine instead of the tangent, so the two agree
    // only within rounding.
    case 14: return {t, t, 0, 1 + t, t - 1, 0};
    case 15: return {1, -1, 0, 1 + t, t - 1, 0};
  }
  // Type 1 ends here with all zeros, a0 included, so callers must skip it.
  return {};
}

TEST(ZBiquadFilterTest, EveryTypeMatchesItsDesignFormula) {
  for (int type = 0; type < 16; ++type) {
    if (type == 1) continue;  // its own test below
    for (double f : {20.0, 440.0, 5000.0, 19000.0}) {
      for (double q : {0.1, 0.7071, 8.0}) {
        for (double gain : {-18.0, 0.0, 9.5}) {
          ZBiquadFilter filter;
          filter.Setup(type, f, 44100.0, q, gain);
          const Coefficients r = Reference(type, 2 * kPi * f / 44100.0, q, gain);
          const double got[5] = {filter.B0, filter.C1, filter.B1, filter.C2, filter.B2};
          const double want[5] = {r.b0 / r.a0, -r.a1 / r.a0, r.b1 / r.a0, -r.a2 / r.a0, r.b2 / r.a0};
          for (int i = 0; i < 5; ++i) {
            // The tolerance is absolute for values up to 1 and relative above, since shelves with
            // gain have larger coefficients.
            ASSERT_NEAR(got[i], want[i], 1e-12 * std::max(1.0, std::fabs(want[i])))
                << "type " << type << " f " << f << " q " << q << " gain " << gain << " coefficient " << i;
          }
          EXPECT_EQ(filter.Changed, 1);
        }
      }
    }
  }
}

TEST(ZBiquadFilterTest, PeakAnalogKeepsUnitDcPeakGainAndTheAnalogNyquistGain) {
  for (double gain : {-15.0, -3.0, 4.0, 12.0}) {
    for (double f : {300.0, 8000.0, 17000.0}) {
      for (double q : {0.5, 2.5}) {
        ZBiquadFilter filter;
        filter.Setup(ZBiquadFilter::kPeakAnalog, f, 44100.0, q, gain);
        const double w = filter.Omega, A = std::pow(10.0, gain / 40.0);
        // Frequencies are in radians per sample, so s = j x pi puts the analog prototype at the
        // digital Nyquist frequency.
        const std::complex<double> s(0.0, kPi);
        const double analog = std::abs((s * s + s * (w / q) * A + w * w) / (s * s + s * (w / (q * A)) + w * w));
        // DC is exact by construction despite the small added terms: numerator and denominator
        // share the same sum.
        EXPECT_NEAR(Magnitude(filter, 0.0), 1.0, 1e-9);
        EXPECT_NEAR(Magnitude(filter, w), A * A, 1e-6 * A * A);  // the design adds 1e-8 terms
        EXPECT_NEAR(Magnitude(filter, kPi), analog, 1e-9 * analog) << gain << " " << f << " " << q;
      }
    }
  }
}

// At 0 dB the amplitude is 1, so the design is handed to the plain peak. There alpha x A equals
// alpha / A, which makes numerator and denominator the same.
TEST(ZBiquadFilterTest, PeakAnalogAtZeroGainIsTheIdentityPeak) {
  ZBiquadFilter filter;
  filter.Setup(ZBiquadFilter::kPeakAnalog, 1000.0, 48000.0, 0.7, 0.0);
  const double k = std::cos(filter.Omega), alpha = filter.Alpha;
  // B0 is 1 + alpha times a rounded reciprocal, so it may miss 1 by a last digit.
  EXPECT_DOUBLE_EQ(filter.B0, 1.0);
  EXPECT_DOUBLE_EQ(filter.C1, 2 * k / (1 + alpha));
  // Both come from the same product apart from the sign, so they match bit for bit.
  EXPECT_EQ(filter.C1, -filter.B1);
  EXPECT_EQ(filter.C2, -filter.B2);
  for (double theta : {0.0, 0.3, 1.5, 3.0}) EXPECT_NEAR(Magnitude(filter, theta), 1.0, 1e-12);
}

TEST(ZBiquadFilterTest, ResponsesAtTheirDefiningFrequencies) {
  const double fs = 48000.0, f = 3000.0, w = 2 * kPi * f / fs;
  // The gain at a peak or shelf is A x A with A = 10^(6 / 40), hence 20 and not 40 in the
  // exponent.
  const double A2 = std::pow(10.0, 6.0 / 20.0);  // 6 dB
  struct Case {
    int type;
    double theta, magnitude;
  };
  // Each row is type, angle and expected magnitude. Peaks and notches are tested at their centre
  // w, shelves at both ends of the band, and all-passes at arbitrary angles.
  const Case cases[] = {
      {0, w, A2},   {0, 0, 1},     {2, 0, A2},    {2, kPi, 1},   {3, 0, 1},     {3, kPi, A2},  {4, 0, 1},
      {4, kPi, 0},  {5, 0, 0},     {5, kPi, 1},   {6, 0, 1},     {7, kPi, 1},   {7, 0, 0},     {8, w, 1},
      {8, 0, 0},    {9, w, 0},     {9, 0, 1},     {10, 0.2, 1},  {10, w, 1},    {10, 2.9, 1},  {11, 0.2, 1},
      {11, 2.9, 1}, {12, 0, 1},    {14, 0, 1},    {14, kPi, 0},  {15, 0, 0},    {15, kPi, 1},  {13, 0, 0},
  };
  for (const Case& c : cases) {
    ZBiquadFilter filter;
    // The 6 dB reach every type, so the rows for types that take no gain also show that it has no
    // effect on them.
    filter.Setup(c.type, f, fs, 0.9, 6.0);
    EXPECT_NEAR(Magnitude(filter, c.theta), c.magnitude, 1e-9) << "type " << c.type << " at " << c.theta;
  }
  ZBiquadFilter onePole;
  onePole.Setup(ZBiquadFilter::kLowPass6, f, fs, 0.9, 0.0);
  // B0 = 1 - C1 is what gives the one-pole low-pass its unit gain at DC.
  EXPECT_DOUBLE_EQ(onePole.B0 + onePole.C1, 1.0);
  EXPECT_EQ(onePole.B1, 0.0);
  EXPECT_EQ(onePole.C2, 0.0);
  EXPECT_EQ(onePole.B2, 0.0);
}

// Runs the difference equation every user of the record computes.
std::vector<double> Filter(const ZBiquadFilter& f, const std::vector<double>& x) {
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    y[n] = f.B0 * x[n] + f.B1 * x1 + f.B2 * x2 + f.C1 * y1 + f.C2 * y2;
    // The older values are shifted first; the other way round x2 and y2 would receive the current
    // sample.
    x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
  }
  return y;
}

TEST(ZBiquadFilterTest, FixedZeroPairSumsToTheInput) {
  // A fixed seed keeps the signal the same from run to run.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> signal(-1, 1);
  std::vector<double> x(2000);
  for (double& v : x) v = signal(random);
  for (double f : {50.0, 1200.0, 15000.0}) {
    ZBiquadFilter low, high;
    low.Setup(ZBiquadFilter::kLowPassFixedZero, f, 44100.0, 0.7, 0.0);
    high.Setup(ZBiquadFilter::kHighPassFixedZero, f, 44100.0, 0.7, 0.0);
    const std::vector<double> a = Filter(low, x), b = Filter(high, x);
    // Both sections share one pole and start from zero history, so the sum has to hold from the
    // first sample and not only once they have settled.
    for (size_t n = 0; n < x.size(); ++n) ASSERT_NEAR(a[n] + b[n], x[n], 1e-12) << f << " " << n;
  }
}

TEST(ZBiquadFilterTest, ArgumentsAreTypeFrequencyRateQAndGain) {
  ZBiquadFilter filter;
  // The four values all differ, so two arguments taken in the wrong order would be noticed.
  filter.Setup(ZBiquadFilter::kPeak, 1234.0, 48000.0, 0.8, -6.5);
  EXPECT_EQ(filter.Type, ZBiquadFilter::kPeak);
  EXPECT_EQ(filter.Frequency, 1234.0);
  EXPECT_EQ(filter.SampleRate, 48000.0);
  EXPECT_EQ(filter.Q, 0.8);
  EXPECT_EQ(filter.Gain, -6.5);
  EXPECT_DOUBLE_EQ(filter.Omega, 2 * kPi * 1234.0 / 48000.0);
  EXPECT_DOUBLE_EQ(filter.CosOmega, std::cos(filter.Omega));
  // 1.6 is 2 x Q.
  EXPECT_DOUBLE_EQ(filter.Alpha, std::sin(filter.Omega) / 1.6);
}

TEST(ZBiquadFilterTest, FirstOrderTypesLeaveTheTwoPoleTerms) {
  for (int type : {6, 7, 11, 12, 13, 14, 15}) {
    ZBiquadFilter filter;
    // The shelf fills Gain, CosOmega and Alpha, and the second Setup uses another frequency, Q and
    // gain, so an unwanted write to them would show.
    filter.Setup(ZBiquadFilter::kLowShelf, 500.0, 44100.0, 0.7, 3.0);
    const double gain = filter.Gain, cosOmega = filter.CosOmega, alpha = filter.Alpha;
    filter.Setup(type, 9000.0, 44100.0, 2.0, -12.0);
    EXPECT_EQ(filter.Gain, gain) << type;
    EXPECT_EQ(filter.CosOmega, cosOmega) << type;
    EXPECT_EQ(filter.Alpha, alpha) << type;
    EXPECT_EQ(filter.Frequency, 9000.0);
    // The shelf design had set the second-order coefficients, so a first-order design must clear
    // them.
    EXPECT_EQ(filter.C2, 0.0);
    EXPECT_EQ(filter.B2, 0.0);
  }
}

TEST(ZBiquadFilterTest, InvalidTypeThrowsAfterStoringTheInputsAndKeepsTheCoefficients) {
  for (int type : {-1, 16, 20}) {
    ZBiquadFilter filter;
    filter.Setup(ZBiquadFilter::kLowPass, 1000.0, 44100.0, 0.7, 0.0);
    const double b0 = filter.B0, c1 = filter.C1, b1 = filter.B1, c2 = filter.C2, b2 = filter.B2;
    // Cleared so that the check after the throw sees the flag set by the refused call, not by the
    // low-pass design.
    filter.Changed = 0;
    try {
      filter.Setup(type, 2000.0, 48000.0, 2.0, 3.0);
      ADD_FAILURE() << "no exception for type " << type;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Invalid filter type."));
      EXPECT_EQ(e.GetCode(), 2);
      EXPECT_EQ(e.GetContext(), ZString(""));
    }
    EXPECT_EQ(filter.Changed, 1);
    EXPECT_EQ(filter.Type, type);
    EXPECT_EQ(filter.Frequency, 2000.0);
    // Gain and CosOmega are stored as well, because an unknown type takes the two-pole path until
    // the type check throws.
    EXPECT_EQ(filter.Gain, 3.0);
    EXPECT_DOUBLE_EQ(filter.CosOmega, std::cos(2 * kPi * 2000.0 / 48000.0));
    EXPECT_EQ(filter.B0, b0);
    EXPECT_EQ(filter.C1, c1);
    EXPECT_EQ(filter.B1, b1);
    EXPECT_EQ(filter.C2, c2);
    EXPECT_EQ(filter.B2, b2);
  }
}

TEST(ZBiquadFilterTest, ComputeTwoPoleRefusesOtherTypes) {
  for (int type : {6, 7, 11, 12, 15}) {
    ZBiquadFilter filter;
    filter.Setup(type, 1000.0, 44100.0, 0.7, 0.0);
    // Setup has just set the flag; clearing it shows that the refused call sets it before
    // throwing.
    filter.Changed = 0;
    EXPECT_THROW(filter.ComputeTwoPole(1.5), ZException) << type;
    EXPECT_EQ(filter.Changed, 1);
  }
  ZBiquadFilter peak;
  peak.Setup(ZBiquadFilter::kPeak, 1000.0, 44100.0, 0.7, 0.0);
  // The peak gain is A x A, so an amplitude of 2 gives 4.
  peak.ComputeTwoPole(2.0);  // +12 dB at the centre, per sample without redesign
  EXPECT_NEAR(Magnitude(peak, peak.Omega), 4.0, 1e-9);
}

TEST(ZBiquadFilterTest, UnusableInputsGiveFiniteCoefficients) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    double f, fs, q, gain;
  };
  // The rows cover frequencies at or beyond the limit, Q at 0 and below, rates of 0 and below,
  // values that are not finite and a negative frequency. The first asks for 19200 Hz where the
  // limit is 15968 Hz.
  const Case cases[] = {
      {0.6 * 32000, 32000, 0.7, 0},  // a 20 kHz split at 32 kHz
      {0.5 * 48000, 48000, 0.7, 0}, {1000, 48000, 0, 0},  {1000, 48000, -1, 0}, {1000, 0, 0.7, 0},
      {1000, -44100, 0.7, 0},       {nan, 48000, 0.7, 0}, {1000, nan, 0.7, 0},  {1000, 48000, inf, 0},
      {1000, 48000, 0.7, nan},      {-500, 48000, 0.7, 0},
  };
  for (int type = 0; type < 16; ++type) {
    for (const Case& c : cases) {
      ZBiquadFilter filter;
      filter.Setup(type, c.f, c.fs, c.q, c.gain);
      for (double v : {filter.B0, filter.C1, filter.B1, filter.C2, filter.B2})
        ASSERT_TRUE(std::isfinite(v)) << type << " f " << c.f << " fs " << c.fs << " q " << c.q;
      // Recomputing with another amplitude must stay finite too, both for limited designs and for
      // pass-through ones.
      if (type == 0 || type == 4) {
        filter.ComputeTwoPole(1.3);
        ASSERT_TRUE(std::isfinite(filter.B0) && std::isfinite(filter.C1) && std::isfinite(filter.C2));
      }
    }
  }
  // Beyond the limit the design is the one at 0.499 x rate; a bad rate passes through.
  ZBiquadFilter limited, edge, bypass;
  limited.Setup(ZBiquadFilter::kLowPass, 30000.0, 48000.0, 0.7, 0.0);
  // This frequency equals the limit and is not lowered, so both records are designed from
  // identical inputs.
  edge.Setup(ZBiquadFilter::kLowPass, 0.499 * 48000.0, 48000.0, 0.7, 0.0);
  EXPECT_EQ(limited.B0, edge.B0);
  EXPECT_EQ(limited.C1, edge.C1);
  EXPECT_EQ(limited.Frequency, 0.499 * 48000.0);
  bypass.Setup(ZBiquadFilter::kHighPass, 1000.0, 0.0, 0.7, 0.0);
  EXPECT_EQ(bypass.B0, 1.0);
  EXPECT_EQ(bypass.C1 + bypass.B1 + bypass.C2 + bypass.B2, 0.0);
  EXPECT_EQ(bypass.PassThrough, 1);
  // A gain change must not turn the pass-through section into a filter built from stale terms.
  bypass.ComputeTwoPole(2.0);
  EXPECT_EQ(bypass.B0, 1.0);
  // The next Setup with usable inputs clears the pass-through state.
  bypass.Setup(ZBiquadFilter::kHighPass, 1000.0, 44100.0, 0.7, 0.0);
  EXPECT_EQ(bypass.PassThrough, 0);
  EXPECT_NEAR(Magnitude(bypass, kPi), 1.0, 1e-12);
}

// Small integers stand in for pair states; they are compared and recorded but must not be
// dereferenced.
ZFilterPairState* FakePair(int id) { return reinterpret_cast<ZFilterPairState*>(intptr_t(id)); }
std::vector<intptr_t> g_freed;
void RecordFree(ZFilterPairState* p) { g_freed.push_back(reinterpret_cast<intptr_t>(p)); }

TEST(ZBiquadFilterTest, CopiesTakeTheDesignAndCascadesFreePairStatesLastToFirst) {
  // Set before any stage gets a fake pointer, since the kernel library's own function would
  // otherwise be called on it.
  ZBiquadFilter::PairStateDeleter = RecordFree;
  g_freed.clear();
  {
    ZFilterCascade8 cascade;
    EXPECT_EQ(cascade.Count, 8);
    for (int i = 0; i < 8; ++i) {
      cascade[i].Setup(ZBiquadFilter::kLowPass, 1000.0 * (i + 1), 44100.0, 0.5 + i, 0.0);
      cascade[i].PairState = FakePair(i + 1);
    }
    cascade[0].PairedProcessing = 1;
    // Declared after the cascade, so it is destroyed before it: 100 is freed first, then the
    // stages from 8 down to 1.
    ZBiquadFilter copy;
    copy.PairState = FakePair(100);
    copy.Changed = 0;
    copy = cascade[0];
    EXPECT_EQ(copy.Changed, 1);
    EXPECT_EQ(copy.PairedProcessing, 1);
    EXPECT_EQ(copy.B0, cascade[0].B0);
    EXPECT_EQ(copy.Q, cascade[0].Q);
    // Assignment copies the design only. Taking over the source's pointer would free state 1 twice
    // and lose 100.
    EXPECT_EQ(copy.PairState, FakePair(100));
    EXPECT_EQ(copy.BlockMatrices, nullptr);
  }
  EXPECT_EQ(g_freed, (std::vector<intptr_t>{100, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The hook is shared by all filters in the process, so it is put back for the tests that follow.
  ZBiquadFilter::PairStateDeleter = nullptr;
}

TEST(ZBiquadFilterTest, MatrixRoomIsAlignedInsideTheRecord) {
  ZBiquadFilter filter;
  double* room = filter.MatrixRoom();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 32, 0u);
  EXPECT_GE(room, filter.MatrixArea);
  // Reaching a 32-byte boundary skips at most 3 doubles, and 3 + 24 = 27 fits in the 28 available.
  EXPECT_LE(room + 24, filter.MatrixArea + ZBiquadFilter::kMatrixRoom);
}

} // namespace

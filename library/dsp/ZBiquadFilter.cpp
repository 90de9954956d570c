/*
 * Turns filter type, frequency, rate, Q and gain into the five coefficients of one section. Setup
 * limits and stores the inputs, then either writes first-order coefficients itself or stores cos w
 * and alpha and hands the linear amplitude to ComputeTwoPole. That method works from the stored
 * terms alone, so the gain can be changed again without another Setup, but it needs one to have
 * run first. SetCoefficients divides by a0, and each design marks the record as changed.
 */
#include "library/dsp/ZBiquadFilter.h"

#include "library/core/string/ZException.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
// 10^(gain / 40) = e^(gain x ln(10) / 40)
constexpr double kAmplitudePerDb = 0.05756462732485114;
// Type 12: K + kZeroShare = 1, and kZeroRatio = kZeroShare / K, so the DC gain is 1.
constexpr double kFixedZeroK = 0.8848307453347383;
constexpr double kZeroShare = 0.11516925466526173;
constexpr double kZeroRatio = 0.13015964383300485;

[[noreturn]] void ThrowInvalidType() { throw ZException("Invalid filter type.", ZException::kInvalidArgument); }

bool IsTwoPole(int32_t type) { return (type >= 0 && type <= 5) || (type >= 8 && type <= 10); }

// The square root of a value that is not positive counts as 0.
double RootOrZero(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

} // namespace

void ZBiquadFilter::CopyDesign(const ZBiquadFilter& other) {
  Gain = other.Gain;
  Frequency = other.Frequency;
  SampleRate = other.SampleRate;
  Q = other.Q;
  B0 = other.B0;
  C1 = other.C1;
  B1 = other.B1;
  C2 = other.C2;
  B2 = other.B2;
  PairedProcessing = other.PairedProcessing;
  PassThrough = other.PassThrough;
  Type = other.Type;
  CosOmega = other.CosOmega;
  Alpha = other.Alpha;
  Omega = other.Omega;
  // Block matrices the target may hold still belong to its former design; the flag marks them as
  // out of date.
  Changed = 1;
}

// PairState is overwritten without being freed, so a target that owns one must release it first,
// as move assignment does.
void ZBiquadFilter::TakeFrom(ZBiquadFilter& other) noexcept {
  CopyDesign(other);
  Changed = other.Changed;
  if (other.BlockMatrices) {
    // The other record's pointer leads into its own room, so the 24 values are copied and the
    // pointer is set anew to this record's aligned start.
    std::memcpy(MatrixRoom(), other.BlockMatrices, 24 * sizeof(double));
    BlockMatrices = MatrixRoom();
  } else {
    BlockMatrices = nullptr;
  }
  PairState = other.PairState;
  other.PairState = nullptr;
}

// a1 and a2 change sign because the recurrence adds the C terms: a0 = 2 and a1 = -1 give C1 = 0.5.
// a0 must not be 0.
void ZBiquadFilter::SetCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
  const double r = 1.0 / a0;
  B0 = b0 * r;
  C1 = -a1 * r;
  B1 = b1 * r;
  C2 = -a2 * r;
  B2 = b2 * r;
}

void ZBiquadFilter::Setup(int32_t type, double frequency, double sampleRate, double q, double gainDb) {
  const bool usable = sampleRate > 0.0 && std::isfinite(sampleRate) && std::isfinite(frequency) && std::isfinite(q) &&
                      std::isfinite(gainDb);
  if (usable) {
    // At half the rate and above, or with Q at 0, the formulas divide by zero.
    const double highest = 0.499 * sampleRate;
    // For example, 30000 Hz at a rate of 48000 becomes 23952 Hz.
    if (frequency > highest) frequency = highest;
    if (frequency < 0.0) frequency = 0.0;
    if (q < 1e-4) q = 1e-4;
  }
  Type = type;
  Frequency = frequency;
  SampleRate = sampleRate;
  Q = q;
  if (!usable) {
    Changed = 1;
    Omega = 0.0;
    // Checked before the coefficients are written, so an unknown type keeps the old ones. With
    // usable inputs the same check is made in ComputeTwoPole.
    if (type < 0 || type >= kTypeCount) ThrowInvalidType();
    PassThrough = 1;
    B0 = 1.0;
    C1 = B1 = C2 = B2 = 0.0;
    return;
  }
  PassThrough = 0;
  const double w = frequency * kTwoPi / sampleRate;
  Omega = w;

  const double c = std::exp(-w);
  switch (type) {
    case kLowPass6:
      Changed = 1;
      B0 = 1.0 - c, B1 = 0.0, C1 = c;
      break;
    case kHighPass6:
      Changed = 1;
      // B0 + B1 = 0 blocks DC, and at the Nyquist frequency (B0 - B1) / (1 + C1) = 1.
      B0 = (1.0 + c) / 2.0, B1 = -(1.0 + c) / 2.0, C1 = c;
      break;
    case kAllPass1:
      Changed = 1;
      B0 = c, B1 = -1.0, C1 = c;
      break;
    case kLowPassFixedZero:
      Changed = 1;
      B0 = kFixedZeroK * (1.0 - c), B1 = kFixedZeroK * (1.0 - c) * kZeroRatio, C1 = c;
      break;
    case kHighPassFixedZero:
      Changed = 1;
      // Added to type 12, B0 sums to 1 and B1 to -c. That is the shared denominator 1 - c/z, so
      // the two outputs add up to the input.
      B0 = kFixedZeroK * c + kZeroShare, B1 = -(kFixedZeroK * (1.0 - c) * kZeroRatio + c), C1 = c;
      break;
    case kLowPassBilinear:
    case kHighPassBilinear: {
      Changed = 1;
      const double s = std::sin(w), k = std::cos(w);
      // With T = tan(w / 2), s x t equals T / (1 + T) and the pole (1 - T) / (1 + T), without
      // dividing by 1 + cos w alone. At w = pi / 2 the low-pass gets B0 = B1 = 0.5 and a pole of
      // 0.
      const double t = 1.0 / (1.0 + s + k);
      const double pole = (1.0 - s + k) * t;
      if (type == kLowPassBilinear) B0 = s * t, B1 = s * t;
      else B0 = 1.0 - s * t, B1 = -(pole + s * t);
      C1 = pole;
      break;
    }
    // Types outside the table land here too: their inputs are stored before ComputeTwoPole throws.
    // A gain of 6 dB gives an amplitude of about 1.4125, whose square is the peak gain of about
    // 1.995.
    default: {
      const double s = std::sin(w);
      CosOmega = std::cos(w);
      Alpha = s / (2.0 * q);
      Gain = gainDb;
      ComputeTwoPole(std::exp(gainDb * kAmplitudePerDb));
      return;
    }
  }
  // Clears what an earlier two-pole design may have left.
  C2 = B2 = 0.0;
}

void ZBiquadFilter::ComputeTwoPole(double amplitude) {
  Changed = 1;
  if (!IsTwoPole(Type)) ThrowInvalidType();
  // An unusable Setup did not refresh CosOmega and Alpha, so the section stays an identity
  // whatever the amplitude.
  if (PassThrough) {
    B0 = 1.0;
    C1 = B1 = C2 = B2 = 0.0;
    return;
  }
  const double A = amplitude, k = CosOmega, alpha = Alpha;
  int32_t type = Type;
  // Near unit gain the differences below shrink towards 0, and S becomes 0 / 0 at A = 1; the plain
  // peak is an identity there.
  if (type == kPeakAnalog && std::fabs(A - 1.0) <= 1e-5) type = kPeak;
  switch (type) {
    case kPeak:
      SetCoefficients(1.0 + alpha * A, -2.0 * k, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * k, 1.0 - alpha / A);
      break;
    case kLowShelf: {
      const double beta = 2.0 * std::sqrt(A) * alpha;
      SetCoefficients(A * ((A + 1.0) - (A - 1.0) * k + beta), 2.0 * A * ((A - 1.0) - (A + 1.0) * k),
                      A * ((A + 1.0) - (A - 1.0) * k - beta), (A + 1.0) + (A - 1.0) * k + beta,
                      -2.0 * ((A - 1.0) + (A + 1.0) * k), (A + 1.0) + (A - 1.0) * k - beta);
      break;
    }
    case kHighShelf: {
      const double beta = 2.0 * std::sqrt(A) * alpha;
      SetCoefficients(A * ((A + 1.0) + (A - 1.0) * k + beta), -2.0 * A * ((A - 1.0) + (A + 1.0) * k),
                      A * ((A + 1.0) + (A - 1.0) * k - beta), (A + 1.0) - (A - 1.0) * k + beta,
                      2.0 * ((A - 1.0) - (A + 1.0) * k), (A + 1.0) - (A - 1.0) * k - beta);
      break;
    }
    case kLowPass:
      SetCoefficients((1.0 - k) / 2.0, 1.0 - k, (1.0 - k) / 2.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
      break;
    case kHighPass:
      SetCoefficients((1.0 + k) / 2.0, -(1.0 + k), (1.0 + k) / 2.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
      break;
    case kBandPass:
      SetCoefficients(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
      break;
    case kNotch:
      SetCoefficients(1.0, -2.0 * k, 1.0, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
      break;
    case kAllPass:
      SetCoefficients(1.0 - alpha, -2.0 * k, 1.0 + alpha, 1.0 + alpha, -2.0 * k, 1.0 - alpha);
      break;
    case kPeakAnalog: {
      // A peak of reference gain 1 whose gain at the Nyquist frequency matches the analog
      // prototype's instead of falling back to 1.
      const double w = Omega;
      const double G = A * A;
      const double P = (w * w - kPiSquared) * (w * w - kPiSquared);
      const double V = (w * 3.141592653589793 / Q) * (w * 3.141592653589793 / Q);
      // The analog prototype's squared gain at the Nyquist frequency, where G is the linear gain
      // at the peak.
      const double R = (P + V * G) / (P + V / G);
      const double G1 = RootOrZero(R);
      const double Rp = R > 0.0 ? R : 0.0;
      // The geometric mean of the squared gains G x G at the peak and R at Nyquist.
      const double GB2 = G * G1 > 0.0 ? G * G1 : 0.0;
      // The added 1e-8 keeps the divisors F, F11 and G00 above 0 when two gains coincide.
      const double G00 = std::fabs(G * G - 1.0) + 1e-8;
      const double G11 = std::fabs(G * G - Rp) + 1e-8;
      const double F00 = std::fabs(GB2 - 1.0) + 1e-8;
      const double F11 = std::fabs(GB2 - Rp) + 1e-8;
      const double F01 = std::fabs(GB2 - G1) + 1e-8;
      const double G01 = std::fabs(G * G - G1) + 1e-8;
      const double F = std::fabs(G * G - GB2) + 1e-8;
      const double tanHalf = std::tan(w / 2.0);
      const double W2 = RootOrZero(G11 / G00) * tanHalf * tanHalf;
      const double S = RootOrZero((GB2 - G * G) / (1.0 - GB2));
      const double DW = (1.0 + RootOrZero(F00 / F11) * W2) * std::tan(S * (w / 2.0) / (Q * A));
      const double C = F11 * DW * DW - 2.0 * W2 * (F01 - RootOrZero(F00 * F11));
      const double D = 2.0 * W2 * (G01 - RootOrZero(G00 * G11));
      const double Aa = RootOrZero((C + D) / F);
      const double Bb = RootOrZero((G * G * C + GB2 * D) / F);
      // At DC both coefficient sums are 4 x W2, so the gain is 1. At Nyquist the alternating sums
      // are 4 x G1 and 4, so the gain is G1.
      SetCoefficients(G1 + W2 + Bb, -2.0 * (G1 - W2), G1 + W2 - Bb, 1.0 + W2 + Aa, -2.0 * (1.0 - W2), 1.0 + W2 - Aa);
      break;
    }
  }
}

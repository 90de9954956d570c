// The designs of ZBandFilterDesign's kinds and their focus filters.
#include "library/dsp/equalizer/ZBandFilterDesign.h"

#include "library/dsp/equalizer/ZCutFilterDesign.h"
#include "library/dsp/equalizer/ZFilterResponse.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSqrtHalf = 0.7071067811865476;
// Kinds 8, 9 and 10 are not in the table, so no band type leads to them.
constexpr int32_t kKinds[15] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};

// Butterworth row r (0 .. 9): r + 1 sections of order 2(r + 1), the cut slopes' table.
double RowQ(int32_t row, int32_t i) { return CutSectionQ(row + 2, i); }
int32_t LimitRow(int32_t row) { return std::clamp(row, 0, 9); }  // rows beyond the table: its last

bool GainType(int32_t type) { return type >= ZBiquadFilter::kPeak && type <= ZBiquadFilter::kHighShelf; }

double Linear(double g) { return std::exp(g * 0.11512925464970228); }

} // namespace

int32_t ZBandFilterDesign::KindOfBandType(int32_t type) { return type >= 0 && type < 15 ? kKinds[type] : -1; }

bool ZBandFilterDesign::KindHasGain(int32_t kind) {
  // Leaves 0 to 7, 11 and 12.
  return kind >= 0 && kind <= 17 && !(kind >= 8 && kind <= 10) && !(kind >= 13);
}

void ZBandFilterDesign::AddSection(int32_t type, double g, double f, double rate, double q, double share) {
  // Slots left by an earlier design are set up again, and the vectors grow only past their end.
  // They are checked apart because their lengths can differ.
  if (SectionsInUse >= int32_t(Sections.size())) Sections.emplace_back();
  if (SectionsInUse >= int32_t(GainShares.size())) GainShares.push_back(0.0);
  Sections[size_t(SectionsInUse)].Setup(type, f, rate, q, g);
  GainShares[size_t(SectionsInUse)] = share;
  ++SectionsInUse;
}

// Splits the gain in dB evenly over the row: 12 dB in row 9 gives ten sections of 1.2 dB. Only the
// first section gets a share, here 0.1, as the others have the same gain and ProcessGainFollowing
// reuses its factors for a share of 0. Types without gain get gain and share 0.
void ZBandFilterDesign::AddButterworth(int32_t type, double g, double f, double rate, double share, int32_t row) {
  row = LimitRow(row);
  const int32_t count = row + 1;
  const bool gain = GainType(type);
  for (int32_t i = 0; i < count; ++i)
    AddSection(type, gain ? g / count : 0.0, f, rate, RowQ(row, i), gain && i == 0 ? share / count : 0.0);
}

void ZBandFilterDesign::AddButterworthScaled(int32_t type, double g, double f, double rate, double q, double share,
                                             int32_t row) {
  row = LimitRow(row);
  for (int32_t i = 0; i <= row; ++i) {
    // q bends only the first section. At q = 0.7071 the product with 1.4142 is about 1, which
    // leaves the plain Butterworth row; in row 0, where the table's Q is 0.7071, the result is
    // about q itself.
    const double qi = i == 0 ? q * 1.41421356234619 * RowQ(row, 0) : RowQ(row, i);
    AddSection(type, g, f, rate, qi, i == 0 ? share : 0.0);
  }
}

// Makes fractional orders for gain types by splitting the gain in dB between two neighbouring
// rows. Order 2.5 with 6 dB gives 3 dB to row 1 (two sections of 1.5 dB) and 3 dB to row 2 (three
// of 1 dB). Cuts have no gain to split, so they take the row of the truncated order.
void ZBandFilterDesign::AddOrder(int32_t type, double g, double f, double rate, double order, double share) {
  const double whole = std::trunc(order);
  // Limited before the conversion, because a double outside the range of int32_t has no defined
  // result.
  const int32_t n = int32_t(std::clamp(whole, -1.0, 10.0));
  const double d = order - whole;
  if (n <= 0) {
    // Below order 1 a single section remains, and its Q rises from 0.38 at order 0 towards 0.7071
    // as the order nears 1.
    AddSection(type, g, f, rate, 0.38 + 0.32710678118654757 * d, share);
  } else if (n <= 9 && GainType(type) && std::fabs(order - std::nearbyint(order)) > 1e-5) {
    AddButterworth(type, (1.0 - d) * g, f, rate, (1.0 - d) * share, n - 1);
    AddButterworth(type, d * g, f, rate, d * share, n);
  } else {
    AddButterworth(type, g, f, rate, share, n - 1);
  }
}

// Shelves an octave apart from `start` upwards, each with gain g, add up to a slope. Sections at
// or above half the rate are left out, except that the first is made in any case so the record is
// not empty for a positive count.
void ZBandFilterDesign::AddSlopeCascade(int32_t type, double g, double share, double start, double rate,
                                        int32_t count) {
  Restart();
  double f = start;
  for (int32_t i = 0; i < count && (i == 0 || f < rate / 2.0); ++i, f *= 2.0)
    AddSection(type, g, f, rate, kSqrtHalf, i == 0 ? share : 0.0);
}

double ZBandFilterDesign::Magnitude(double w) const {
  const ZDelayTerms z = ZDelayTerms::At(w);
  return CascadeResponse(Sections.data(), std::min(SectionsInUse, int32_t(Sections.size())), z).Abs();
}

void ZBandFilterDesign::Design(int32_t kind, double g, double f, double rate, double q, double w, double order) {
  Restart();
  Kind = kind;
  // The highest edge for band kinds, 1 Hz below half the rate: 23999 Hz at 48 kHz.
  const double fh = rate / 2.0 - 1.0;
  // Width sets the order: 0 gives 10, 0.5 gives 2.5 and 1 gives 0.
  const double steep = 10.0 * (1.0 - w) * (1.0 - w);
  const int32_t row = int32_t(std::clamp(std::nearbyint(order), -1.0, 10.0));
  switch (kind) {
    case 0: AddSection(ZBiquadFilter::kPeak, g, f, rate, q, 1.0); break;
    case 1: AddSection(ZBiquadFilter::kPeakAnalog, g, f, rate, q, 1.0); break;
    case 2:
    case 3: {
      const double o = kind == 2 ? 10.0 * (1.0 - 0.7 * std::sqrt(w)) * (1.0 - 0.7 * std::sqrt(w)) : order;
      // The edges lie a factor k either side of f. Width 1 gives k = 8.1, so 1000 Hz has edges at
      // about 123 and 8100 Hz.
      const double k = std::pow(8.0, w) + 0.1;
      AddOrder(ZBiquadFilter::kHighShelf, g, std::min(f / k, fh), rate, o, 1.0);
      // The opposite gain above the upper edge cancels the first shelf, so only the band between
      // the edges stays raised or lowered.
      AddOrder(ZBiquadFilter::kHighShelf, -g, std::min(f * k, fh), rate, o, -1.0);
      break;
    }
    case 4: AddOrder(ZBiquadFilter::kLowShelf, g, f, rate, steep, 1.0); break;
    case 5: AddOrder(ZBiquadFilter::kHighShelf, g, f, rate, steep, 1.0); break;
    case 6: {
      int32_t n = 1;
      double f0 = f;
      // Halves f until it is at most 10 Hz and counts the shelves: 1000 Hz takes seven halvings to
      // 7.8125, so n is 8 and the cascade climbs back to f.
      while (f0 > 10.0) {
        f0 /= 2.0;
        ++n;
      }
      // The factor 1.4427 is 1 / ln 2, so this takes log2(f). At 1000 Hz s is 1 / 6.144, about
      // 0.163, and 6 dB gives shelves of about 0.98 dB.
      const double s = 1.0 / (std::log(f) * 1.4426950408889634 - 3.8219280948873626);
      AddSlopeCascade(ZBiquadFilter::kLowShelf, s * g, s, f0, rate, n);
      if (f < 40.0) {
        // The response in dB at 20 Hz of the cascade just made; it must be read before the next
        // call replaces the sections.
        const double d = std::log(Magnitude(125.66370614359172 / rate)) * 8.685889638065037;
        // At a band gain of 0 the response is 0 dB as well, and the division below would have no
        // meaning.
        if (std::fabs(d) >= 1e-10) {
          const double s2 = s * g / d;
          AddSlopeCascade(ZBiquadFilter::kLowShelf, g * s2, s2, f0, rate, n);
        }
      }
      break;
    }
    case 7: {
      const double limit = std::min(rate / 2.0, 44000.0);
      int32_t n = 0;
      // Counts the octave steps from f that stay below the limit: 1000 Hz at 48 kHz gives 5, up to
      // 16000. The bound of 64 ends the loop for an f of 0 or less, which doubling would not bring
      // to the limit.
      for (double x = f; x < limit && n < 64; x *= 2.0) ++n;
      n = std::max(n, 1);
      if (n == 1) {
        AddSection(ZBiquadFilter::kHighShelf, g, f, rate, kSqrtHalf, 1.0);
        break;
      }
      const double s = 1.0 / (14.787712379549449 - std::log2(f));
      AddSlopeCascade(ZBiquadFilter::kHighShelf, s * g, s, f, rate, n);
      if (f > 10000.0) {
        const double d = std::log(Magnitude(125663.70614359173 / rate)) * 8.685889638065037;
        if (std::fabs(d) >= 1e-10) {
          // A gain of s x g gave d dB where g is wanted, so the gain is scaled by g / d. The share
          // is scaled alike, which keeps the section gain equal to share times g.
          const double s2 = s * g / d;
          AddSlopeCascade(ZBiquadFilter::kHighShelf, g * s2, s2, f, rate, n);
        }
      }
      break;
    }
    case 8: AddOrder(ZBiquadFilter::kLowPass, 0.0, f, rate, steep, 1.0); break;
    case 9: AddOrder(ZBiquadFilter::kHighPass, 0.0, f, rate, steep, 1.0); break;
    case 10: {
      const double k = std::pow(8.0, w) + 0.1;
      AddOrder(ZBiquadFilter::kHighPass, 0.0, std::min(f / k, fh), rate, order, 1.0);
      AddOrder(ZBiquadFilter::kLowPass, 0.0, std::min(f * k, fh), rate, order, 1.0);
      break;
    }
    case 11: AddSection(ZBiquadFilter::kLowShelf, g, f, rate, q, 1.0); break;
    case 12: AddSection(ZBiquadFilter::kHighShelf, g, f, rate, q, 1.0); break;
    case 13: AddButterworthScaled(ZBiquadFilter::kLowPass, g, f, rate, q, 1.0, row); break;
    case 14: AddButterworthScaled(ZBiquadFilter::kHighPass, g, f, rate, q, 1.0, row); break;
    case 15: AddSection(ZBiquadFilter::kBandPass, g, f, rate, q, 1.0); break;
    case 16: AddSection(ZBiquadFilter::kNotch, g, f, rate, q, 1.0); break;
    case 17: AddButterworthScaled(ZBiquadFilter::kAllPass, g, f, rate, q, 1.0, row); break;
    default: break;
  }
  if (SectionsInUse > 0 && GainShares[0] < 0.0) GainShares[0] = 1.0;
}

void ZBandFilterDesign::DesignFocus(int32_t kind, double g, double f, double rate, double q, double w, double order,
                                    bool swap) {
  Restart();
  Kind = kind;
  const double fh = rate / 2.0 - 1.0;
  const double steep = 10.0 * (1.0 - w) * (1.0 - w);
  auto scaleFirst = [&] {
    if (SectionsInUse == 0) return;
    // The sections multiply, so scaling one numerator scales the whole cascade. At 6 dB the factor
    // is about 1.995.
    const double m = Linear(g);
    ZBiquadFilter& s = Sections[0];
    s.B0 *= m;
    s.B1 *= m;
    s.B2 *= m;
  };
  switch (kind) {
    case 0:
    case 1:
    case 11:
    case 12: {
      const int32_t type = kind == 0 ? ZBiquadFilter::kPeak
                           : kind == 1 ? ZBiquadFilter::kPeakAnalog
                           : kind == 11 ? ZBiquadFilter::kLowShelf
                                        : ZBiquadFilter::kHighShelf;
      // The level at which H - 1 peaks at the band gain: 20 log10(1 + 10^(g/20)). For g = 0 that
      // is a gain of 2, or 6.02 dB, and subtracting 1 leaves 1. For g = 6 it is about 9.53 dB.
      const double level = std::fabs(g) >= 1e-10 ? 20.0 * std::log10(1.0 + std::pow(10.0, g / 20.0)) : 6.02059991327;
      AddSection(type, level, f, rate, q, 1.0);
      ZBiquadFilter& s = Sections[0];
      s.B0 -= 1.0;  // H - 1: only what the band adds
      // The denominator is 1 - C1 z^-1 - C2 z^-2, so subtracting it from the numerator adds C1 and
      // C2.
      s.B1 += s.C1;
      s.B2 += s.C2;
      break;
    }
    case 2:
    case 3: {
      const double k = std::pow(8.0, w) + 0.1;
      const double o = kind == 2 ? steep : order;
      AddOrder(ZBiquadFilter::kHighPass, 0.0, std::min(f / k, fh), rate, o, 1.0);
      AddOrder(ZBiquadFilter::kLowPass, 0.0, std::min(f * k, fh), rate, o, 1.0);
      scaleFirst();
      break;
    }
    case 4:
      AddOrder(ZBiquadFilter::kLowPass, 0.0, f, rate, steep, 1.0);
      scaleFirst();
      break;
    case 5:
      AddOrder(ZBiquadFilter::kHighPass, 0.0, f, rate, steep, 1.0);
      scaleFirst();
      break;
    case 6: AddSection(ZBiquadFilter::kLowPass, 0.0, f, rate, kSqrtHalf, 1.0); break;
    case 7: AddSection(ZBiquadFilter::kHighPass, 0.0, f, rate, kSqrtHalf, 1.0); break;
    case 8:
    // 17 - kind exchanges 8 and 9; below, 27 - kind exchanges 13 and 14.
    case 9: Design(swap ? 17 - kind : kind, 0.0, f, rate, q, w, order); break;
    case 13:
    case 14: Design(swap ? 27 - kind : kind, 0.0, f, rate, q, w, order); break;
    default: Design(kind, 0.0, f, rate, q, w, order); break;
  }
  // Design stored the exchanged kind when the cuts were swapped, so the caller's kind is put back.
  Kind = kind;
}

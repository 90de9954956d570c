// The filter update and the band design of ZEqualizer and ZBandEqualizer.
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/sync/ZLockable.h"
#include "library/dsp/equalizer/ZCutFilterDesign.h"
#include "plugin/equalizer/ZEqualizerTryLock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLastType = ZBiquadFilter::kAllPass;  // 0 .. 10 make stages

bool IsOrderedType(int32_t type) { return type >= ZBiquadFilter::kLowPass && type <= kLastType; }
bool IsHarmonicType(int32_t type) { return type >= ZBiquadFilter::kPeak && type <= ZBiquadFilter::kHighShelf; }

} // namespace

// The gain curve keeps 0 and 24 dB in place; a positive curve lowers the gains between
// them, a negative one raises them.
double ZEqualizer::ShapeGain(double g, double c) {
  // With h = |g| / 24 both polynomials give 0 at h = 0 and 1 at h = 1. Example for c = 0.5 and 12
  // dB: h = 0.5, t = 0.5 x 0.5 + 0.5 x 0.0625 = 0.28125, so 6.75 dB. The sign is put back at the
  // end, which treats cuts like boosts.
  if (c == 0.0) return g;
  const double h = std::fabs(g) / 24.0;
  const double h2 = h * h;
  const double t = c > 0.0 ? (1.0 - c) * h + c * h2 * h2
                           : (1.0 - 3.0 * c) * h + 6.0 * c * h2 - 4.0 * c * h2 * h + c * h2 * h2;
  return g < 0.0 ? -24.0 * t : 24.0 * t;
}

// Redesigns the two cut cascades from the stored log10 frequencies. Both start as off, so a cut
// without parameters, out of its range, or passed over while listening stays off.
void ZEqualizer::UpdateFilters() {
  HighPassActive = false;
  LowPassActive = false;
  ++UpdateCounter;
  const bool listening = IsListeningToBand() || FrequencyListening;
  const double r = SampleRate;
  if (!listening && HighPassParameter && HighPassFrequency) {
    const double f = std::pow(10.0, *HighPassFrequency);
    // The limits allow for the rounding of the stored log10: 21 Hz and 19999 Hz exactly are in.
    if (f >= 21.0 * (1.0 - 1e-12)) {
      // The cut needs a little room below half the rate: at 32 kHz the limit is 15968 Hz, so a cut
      // at 16 kHz is off. An active cut may still have no sections.
      HighPassActive = 0.499 * r >= f;
      if (HighPassActive)
        HighPassCascade.Count = DesignCutCascade(HighPassCascade, true, HighPassTypeParameter->Value().Get(), f, r);
    }
  }
  if (!listening && LowPassParameter && LowPassFrequency) {
    const double f = std::pow(10.0, *LowPassFrequency);
    // Above this limit the low-pass counts as switched off.
    if (f <= 19999.0 * (1.0 + 1e-12)) {
      LowPassActive = 0.499 * r >= f;
      if (LowPassActive)
        LowPassCascade.Count = DesignCutCascade(LowPassCascade, false, LowPassTypeParameter->Value().Get(), f, r);
    }
  }
  PostChange();
}

// Rebuilds the stage list: the cuts first, then either one band-pass for frequency listening or
// the stages of the bands. StagesInUse is set at the end from the running counter.
void ZBandEqualizer::UpdateFilters() {
  // Written as a negation so that a rate that is not a number returns as well.
  if (!(SampleRate >= 1.0)) return;
  ZEqualizerTryLock hold(Lock);
  if (!hold.Held()) {
    // The lock is busy: the filters stay as they are and the flag marks the update as still to be
    // done.
    Changed = 1;
    return;
  }
  ZEqualizer::UpdateFilters();
  BandGraph.Lock = Lock;
  ZEqualizerBandList& bands = Bands();
  const int32_t count = std::min(std::clamp(BandCount, 0, kMaxBands), bands.Count());
  int32_t first = 0;
  int32_t last = count - 1;
  // Narrows the loop to one band. An index past the end falls back to the last band in use; a
  // negative one makes the loop below run zero times.
  if (IsListeningToBand()) first = last = std::min(ListenedBand, std::clamp(BandCount, 0, kMaxBands) - 1);
  int32_t counter = 0;
  if (FrequencyListening) {
    Stages.SetCount(1);
    ZEqualizerStage& stage = Stages[0];
    const double f = std::min(ListenFrequency, 0.499 * SampleRate);
    stage.Section.Setup(ZBiquadFilter::kBandPass, f, SampleRate, ZEqualizerBand::QOfWidth(ListenWidth), 0.0);
    stage.ActiveOnChannel[0] = stage.ActiveOnChannel[1] = true;
    // Stage records are reused, and this one may still point to the band it served before.
    stage.Band = nullptr;
    counter = 1;
  } else if (WetShare - 1e-10f > 0.0f) {
    // Skipped when WetShare is 1e-10 or less, which leaves the counter at 0.
    for (int32_t i = std::max(first, 0); i <= last && i < count; ++i) {
      ZEqualizerBand& band = bands[i];
      if (!band.Enabled || band.Mute) continue;
      DesignBand(band, Stages, counter, WetShare);
    }
  }
  // The counter decides how many records are valid; with no band designed the list still holds the
  // old ones.
  StagesInUse = counter;
  DisplayChanged = true;
}

// Writes the record at the counter and moves the counter on. The stage keeps a pointer to the
// band, so the band must outlive its use there.
void ZEqualizer::AppendStage(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, int32_t type,
                             double g, double f, double q) {
  stages.SetCount(counter + 1);
  ZEqualizerStage& stage = stages[counter];
  stage.Section.Setup(type, f, SampleRate, q, g);
  stage.ActiveOnChannel[0] = band.ActiveOnChannel[0];
  stage.ActiveOnChannel[1] = band.ActiveOnChannel[1];
  stage.Band = &band;
  ++counter;
}

void ZEqualizer::DesignBand(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, float gainScale) {
  const double r = SampleRate;
  double f = std::pow(10.0, band.ProcessingFrequency) * FrequencyRatio;
  // At 32 kHz the upper limit is 15999 Hz. The order of the arguments matters: std::min and
  // std::max return the first one when a comparison with NaN fails, so NaN passes through to the
  // test below.
  f = std::max(std::min(f, r / 2.0 - 1.0), 20.0);
  const double g = ShapeGain(band.ProcessingGain, double(GainCurve)) * double(gainScale);
  const double q = ZEqualizerBand::QOfWidth(band.ProcessingWidth);
  // Copies that are not numbers (reachable only from code) design nothing.
  if (!std::isfinite(f) || !std::isfinite(g) || !std::isfinite(q)) return;
  const int32_t type = band.Type;
  // Sections wanted, the basic one included: Order 3 gives 4. Types outside 0 .. 10 keep 0.
  int32_t n = 0;
  if (IsOrderedType(type)) n = std::clamp(band.Order, 0, ZEqualizerBand::kHarmonicSwitches) + 1;
  else if (IsHarmonicType(type)) n = std::clamp(band.HarmonicsMaxCount, 0, ZEqualizerBand::kHarmonicSwitches) + 1;
  if (IsListeningToBand()) {
    DesignListenedBand(band, stages, counter, f, g, q, n);
    return;
  }
  if (n == 0) return;
  AppendStage(band, stages, counter, type, g, f, q);
  if (IsOrderedType(type)) {
    // Switch i belongs to extra copy i + 1; the basic section has no switch.
    for (int32_t i = 0; i < n - 1; ++i)
      if (band.HarmonicSwitches[i]) AppendStage(band, stages, counter, type, g, f, q);
    return;
  }
  ZEqualizerHarmonic series[kMaxStagesPerBand];
  const int32_t made = HarmonicSeries(band, f, g, q, n, series);
  // Entry 0 is the basic section appended above, so the loop starts at 1.
  for (int32_t k = 1; k < made; ++k)
    if (series[k].Sounding) AppendStage(band, stages, counter, type, series[k].Gain, series[k].Frequency, series[k].Q);
}

// Fills out with the basic band and its harmonics and returns their number. Harmonics that are
// switched off are listed too, marked as not sounding, so the later ones keep their frequency and
// gain.
int32_t ZEqualizer::HarmonicSeries(const ZEqualizerBand& band, double f, double g, double q, int32_t n,
                                   ZEqualizerHarmonic* out) const {
  const double r = SampleRate;
  n = std::min(n, kMaxStagesPerBand);
  if (n <= 0) return 0;
  out[0] = ZEqualizerHarmonic{g, f, q, 1.0, true};
  int32_t made = 1;
  const double s = band.HarmonicsSemitones;
  const bool octave = std::fabs(s - 12.0) < 1e-10;
  const double step = std::exp2(s / 12.0);
  const bool serial = !Parallel || MixMode == 0;
  double gk = g;
  double fk = f;
  double qk = q;
  double factor = 1.0;
  for (int32_t k = 2; k <= n; ++k) {
    gk *= band.HarmonicsDepth;
    factor *= band.HarmonicsDepth;
    // Ends the series once the gain is inaudible or not a number. A band at 0 dB or with depth 0
    // stops here at k = 2 and keeps just its basic section.
    if (!(std::fabs(gk) >= 0.001)) break;
    // By default each harmonic lies one interval above the last: 1, 2, 4, 8 kHz for an octave. The
    // linear form gives 1, 2, 3, 4 kHz; with other intervals k is raised to step / 2, which is 1
    // for an octave.
    if (!band.HarmonicsLinear) fk = octave ? 2.0 * fk : fk * step;
    else fk = octave ? double(k) * f : f * std::pow(double(k), step / 2.0);
    // Each step moves Q a tenth of the way towards 20, so 0.707 becomes 2.636 and then 4.373.
    if (band.HarmonicsLinear) qk = 0.9 * qk + 2.0;
    if (!std::isfinite(fk) || !std::isfinite(qk)) break;
    if (serial) {
      if (fk >= r / 2.0) break;
    } else {
      // Folds the harmonic down by whole octaves into 32 .. 64 Hz: 30000 Hz becomes about 58.6 Hz.
      // As fk itself changes, the next octave step continues from there.
      if (fk >= 22050.0) {
        const double octaves = std::log2(fk);
        fk = std::exp2(5.0 + (octaves - std::floor(octaves)));
      } else if (fk >= r / 2.0) {
        break;  // below 44.1 kHz an unfolded harmonic could lie above half the rate
      }
      // A harmonic less than 10 Hz from the basic frequency ends the parallel series.
      if (std::fabs(fk - f) < 10.0) break;
    }
    out[made++] = ZEqualizerHarmonic{gk, fk, qk, factor, band.HarmonicSwitches[k - 2]};
  }
  return made;
}

void ZEqualizer::DesignListenedBand(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, double f,
                                    double g, double q, int32_t n) {
  const int32_t type = band.Type;
  switch (type) {
    case ZBiquadFilter::kPeak:
    case ZBiquadFilter::kPeakAnalog:
    case ZBiquadFilter::kLowShelf:
    case ZBiquadFilter::kHighShelf:
    case ZBiquadFilter::kNotch:
    case ZBiquadFilter::kAllPass: {
      // What the band adds to or takes from the signal: H(z) - 1.
      const double level = std::fabs(20.0 * std::log10(1.0 + std::pow(10.0, g / 20.0)));
      // At 0 dB the level is 20 log10(2) = 6.02 dB: a peak of 2 less 1 leaves unity at its centre.
      AppendStage(band, stages, counter, type, level, f, q);
      ZBiquadFilter& s = stages[counter - 1].Section;
      // Subtracting 1 means numerator minus denominator. C1 and C2 hold the feedback terms with
      // their sign already turned, hence the additions.
      s.B0 -= 1.0;
      s.B1 += s.C1;
      s.B2 += s.C2;
      return;
    }
    case ZBiquadFilter::kLowPass:
    case ZBiquadFilter::kHighPass:
    case ZBiquadFilter::kLowPass6:
    case ZBiquadFilter::kHighPass6:
    case ZBiquadFilter::kBandPass: {
      // A cut band lets through exactly what it removes.
      static constexpr int32_t kComplement[] = {ZBiquadFilter::kHighPass, ZBiquadFilter::kLowPass,
                                                ZBiquadFilter::kHighPass6, ZBiquadFilter::kLowPass6,
                                                ZBiquadFilter::kBandPass};
      // The table follows the order of the type numbers from kLowPass to kBandPass; renumbering
      // them means reordering it. Band-pass maps to itself.
      const int32_t other = kComplement[type - ZBiquadFilter::kLowPass];
      stages.SetCount(counter + n + 1);
      // All n sections are made here, whatever the harmonic switches say.
      for (int32_t i = 0; i < n; ++i) AppendStage(band, stages, counter, other, std::fabs(g), f, q);
      return;
    }
    default:
      // Unknown types arrive here with n = 0 and add no stage.
      return;
  }
}

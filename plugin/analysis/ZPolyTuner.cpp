/*
 * Finds which strings sound in a spectrum and how far each is from its target, in semitones.
 * SetSampleRate picks the frame size and sizes the buffers. ProcessSpectrum then reduces a frame
 * to peaks, keeps the strong ones as candidates and looks for a harmonic series near each string's
 * target, using the targets UpdateStringFrequencies last computed. The strings share the
 * candidates, so their order matters: a later string prefers those not yet claimed. Results leave
 * through atomics, with Updated set last.
 */
#include "plugin/analysis/ZPolyTuner.h"

#include "plugin/analysis/ZTuner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSemitoneDown = 0.943874313;
constexpr double kSemitoneUp = 1.059463094;

struct Candidate {
  double frequency;
  double level;
  bool used;
};

} // namespace

ZPolyTuner::ZPolyTuner(const ZTunerSettings* settings) : Settings(settings) {
  Overlap = 0.875;
  Core.ProductStages = 0;
  for (int32_t s = 0; s < kStringCount; ++s) {
    Deviation[s] = 0.0;
    Detected[s] = false;
  }
  UpdateStringFrequencies();
}

void ZPolyTuner::UpdateStringFrequencies() {
  const double base = Settings && Settings->BaseFrequency > 0.0 ? Settings->BaseFrequency : 440.0;
  for (int32_t s = 0; s < kStringCount; ++s) {
    const int32_t note = Settings ? Settings->Note[s] : ZTunerSettings::kDefaultNotes[s];
    // Note 69 is the base frequency; with a base of 440, note 40 gives 82.41 Hz. A negative note
    // gives -1, which ProcessSpectrum skips.
    Targets[s] = note >= 0 ? base * std::exp2((note - 69) / 12.0) : -1.0;
  }
}

void ZPolyTuner::SetSampleRate(double rate) {
  // The negated comparison also refuses NaN.
  if (!(rate >= 1.0)) return;
  SampleRate = rate;
  // About a third of a second: 48000 Hz asks for 16384 samples.
  const int32_t size = ZTuner::RoundAnalysisSize(std::rint(0.3413333333333333 * rate));
  if (size < 2) return;
  FrameSize = size;
  Setup();
  Reset();
  Core.LowestFrequency = 20.0;
  Core.HighestFrequency = 20000.0;
  ResizeBuffers(size, Overlap, rate);
}

void ZPolyTuner::ResizeBuffers(int32_t size, double overlap, double rate) {
  Core.Setup(overlap, rate, size);
  Core.ProductStages = 0;
  // Peaks must exceed two neighbours on either side, so they lie at least three bins apart and
  // size / 2 entries are plenty.
  if (peaks_.Count() < size / 2) peaks_.SetCount(size / 2);
}

void ZPolyTuner::Reset() {
  ZSpectralAnalyzer::Reset();
  primed_ = false;
}

void ZPolyTuner::ClearDetected() {
  for (std::atomic<bool>& d : Detected) d.store(false, std::memory_order_relaxed);
}

void ZPolyTuner::ProcessSpectrum(int32_t size, const float* spectrum) {
  // These early returns come before the marker below exists, so they leave the results and Updated
  // untouched.
  if (Core.FrameSize != size || !Settings) return;
  const int32_t n = size / 2;
  if (peaks_.Count() < n) return;
  // Every way out of an analysed frame leaves new results, the cleared ones included.
  struct MarkUpdated {
    std::atomic<uint8_t>& flag;
    // The release store makes the relaxed result stores visible to a reader that loads the flag
    // with acquire.
    ~MarkUpdated() { flag.store(1, std::memory_order_release); }
  } mark{Updated};
  Core.AnalyzeSpectrum(spectrum, 1, n);
  // The bins' frequencies come from the phase advance since the frame before; the first
  // frame after a reset has none, so it only records its phases.
  if (!primed_) {
    primed_ = true;
    ClearDetected();
    return;
  }
  const float* m = Core.Magnitudes.Items();
  const double* f = Core.Frequencies.Items();

  int32_t* peaks = peaks_.Items();
  int32_t peakCount = 0;
  float loudest = 0.0f;
  // The bounds leave room for the two neighbours read on either side.
  for (int32_t i = 2; i <= n - 3; ++i) {
    const float v = m[i];
    if (v > m[i - 1] && v > m[i + 1] && v > m[i - 2] && v > m[i + 2]) {
      peaks[peakCount++] = i;
      loudest = std::max(loudest, v);
    }
  }
  if (peakCount == 0 || loudest < kSilentPeak) {
    ClearDetected();
    return;
  }

  Candidate candidates[kMaxCandidates];
  int32_t count = 0;
  const double threshold = Settings->LevelThreshold * loudest;
  // Peaks are taken in bin order, so a full array drops the highest ones. The early breaks below
  // count on this rising order.
  for (int32_t p = 0; p < peakCount && count < kMaxCandidates; ++p) {
    const float v = m[peaks[p]];
    if (v >= threshold) candidates[count++] = {f[peaks[p]], std::max(double(v / loudest), 1e-10), false};
  }
  const int32_t h = std::clamp(Settings->HarmonicCount, 1, ZTunerSettings::kMaxHarmonics);
  if (count < h) {
    ClearDetected();
    return;
  }
  // The sum of h levels is compared with h times the average.
  const double required = h * Settings->MinAverageLevel;
  const double tolerance = Settings->MaxHarmonicDeviation;

  for (int32_t s = 0; s < kStringCount; ++s) {
    const double t = Targets[s];
    if (!(t > 0.0)) continue;
    // Strings 0 to 2 are sought at their fundamental, the others at harmonic h. With h = 3 and a
    // target of 100 Hz, string 3 looks from 283.2 up to 317.8 Hz.
    const int32_t anchor = s <= 2 ? 1 : h;
    const double lo = anchor * t * kSemitoneDown, hi = anchor * t * kSemitoneUp;
    int32_t best[ZTunerSettings::kMaxHarmonics + 1] = {};
    int32_t harmonic[ZTunerSettings::kMaxHarmonics + 1] = {};
    double bestDeviation = std::numeric_limits<double>::infinity();
    bool found = false;
    // The first pass skips anchors claimed by earlier strings; the second admits them if no series
    // was found, since strings can share harmonics.
    for (int32_t pass = 0; pass < 2 && !found; ++pass) {
      for (int32_t c = 0; c < count; ++c) {
        if (pass == 0 && candidates[c].used) continue;
        const double fc = candidates[c].frequency;
        if (fc < lo) continue;
        if (fc >= hi) break;
        harmonic[anchor] = c;
        double levels = candidates[c].level, deviations = 0.0;
        bool matched = true;
        for (int32_t k = 1; k <= h && matched; ++k) {
          if (k == anchor) continue;
          // An anchor at 303 Hz taken as harmonic 3 expects harmonic 2 at 202 Hz.
          const double e = k * fc / anchor;
          int32_t nearest = -1;
          double distance = std::numeric_limits<double>::infinity();
          for (int32_t j = 0; j < count; ++j) {
            // A claimed candidate counts as twice as far away when choosing; the tolerance test
            // below uses the true distance.
            const double d = std::fabs(candidates[j].frequency - e) * (candidates[j].used ? 2.0 : 1.0);
            if (d < distance) {
              distance = d;
              nearest = j;
            }
            // Tested after the comparison so that the first candidate above e still takes part.
            if (candidates[j].frequency > e) break;
          }
          const double miss = nearest >= 0 ? std::fabs(candidates[nearest].frequency - e) : distance;
          if (nearest < 0 || !(miss < tolerance * e)) {
            matched = false;
            break;
          }
          harmonic[k] = nearest;
          deviations += miss / e;
          levels += candidates[nearest].level;
        }
        if (matched && levels >= required && deviations < bestDeviation) {
          bestDeviation = deviations;
          // Copied because the next anchor overwrites harmonic.
          std::copy(harmonic, harmonic + h + 1, best);
          found = true;
        }
      }
    }
    if (!found) {
      Detected[s].store(false, std::memory_order_relaxed);
      continue;
    }
    Detected[s].store(true, std::memory_order_relaxed);
    double semitones[ZTunerSettings::kMaxHarmonics];
    // Each harmonic divided by its number estimates the fundamental: harmonic 2 at 202 Hz against
    // a target of 100 gives 101 Hz, or 0.17 semitones.
    for (int32_t k = 1; k <= h; ++k)
      semitones[k - 1] = std::log(candidates[best[k]].frequency / k * (1.0 / t)) * (1.0 / std::log(2.0)) * 12.0;
    // At most 16 values; an insertion sort keeps equal ones in order and never allocates.
    for (int32_t i = 1; i < h; ++i)
      for (int32_t j = i; j > 0 && semitones[j] < semitones[j - 1]; --j) std::swap(semitones[j], semitones[j - 1]);
    // The minimum matters for h = 1, where (h + 1) / 2 would point past the single value.
    const double v = semitones[std::min((h + 1) / 2, h - 1)];
    // A deviation is published when it lies within 0.1 semitone of the string's previous one;
    // otherwise the old value stays, although Detected is already true.
    if (std::fabs(v - Previous[s]) < 0.1) Deviation[s].store(v, std::memory_order_relaxed);
    Previous[s] = v;
    for (int32_t k = 1; k <= h; ++k) candidates[best[k]].used = true;
  }
}

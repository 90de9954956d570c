/*
 * Finds the pitch of a stream of samples and names the nearest note. SetSampleRate has to succeed
 * first, because Feed drops samples until the analysis and the detector core agree on a frame
 * size. The detected frequency stays in Core, where GetNote copies it under the detector's lock
 * before working out note and deviation.
 */
#include "plugin/analysis/ZTuner.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "plugin/analysis/ZTunerSettings.h"

#include <cmath>

ZTuner::ZTuner(const ZTunerSettings* settings) : Settings(settings) {
  Core.LevelThreshold = 0.001;
  Core.HarmonicsToVerify = 8;
  Overlap = 0.8;
  Core.StabilityTime = 0.1;
  Core.UpdateFrameCount();
  Core.GlideSetting = 0.75;
  Core.UpdateSmoothing();
}

int32_t ZTuner::RoundAnalysisSize(double wanted) {
  // The negated test also sends NaN to 0.
  if (!(wanted >= 1.0)) return 0;
  if (wanted > double(1 << 26)) wanted = double(1 << 26);
  const int32_t a = int32_t(wanted);
  if (a < 3) return a;
  int32_t p = 1;
  while (p < a) p <<= 1;
  // At 44.1 kHz the wanted size is 15053: 16384 is 1331 away and 8192 is 6861 away, so 16384 wins.
  return std::fabs(double(p) - wanted) < std::fabs(double(p / 2) - wanted) ? p : p / 2;
}

void ZTuner::SetSampleRate(double rate) {
  ZScopedLock hold(DetectorLock);
  if (!(rate >= 1.0)) return;
  const double base = Settings && Settings->HighAccuracy ? 4096.0 : 16384.0;
  const int32_t size = RoundAnalysisSize(std::rint(rate / 48000.0 * base));
  if (size < 2) return;
  Core.SampleRate = rate;
  if (size != FrameSize) {
    FrameSize = size;
    ZSpectralAnalyzer::Setup();
  }
  Core.Setup(Overlap, rate, size);
  Reset();
}

void ZTuner::ApplyDetectorSettings() {
  if (!Settings) return;
  ZScopedLock hold(DetectorLock);
  Core.LowestFrequency = Settings->MinFrequency;
  Core.HighestFrequency = Settings->MaxFrequency;
  Core.SetFrequencyRange();
  if (std::fabs(Settings->Stabilization - Core.StabilityTime) >= 1e-10) {
    Core.StabilityTime = Settings->Stabilization;
    Core.UpdateFrameCount();
  }
  Core.Method = Settings->PitchDetectionMode;
}

void ZTuner::Feed(const float* samples, int32_t count) {
  if (!samples || count <= 0) return;
  ZTryLock hold(DetectorLock);
  if (!hold.Held() || FrameSize < 2 || Core.FrameSize != FrameSize) return;
  Process(samples, count);
}

void ZTuner::ProcessSpectrum(int32_t n, const float* spectrum) {
  ZPitchDetector::ProcessSpectrum(n, spectrum);
  // Set after the base call and with release order, so whoever takes the flag also sees the
  // finished result.
  Updated.store(1, std::memory_order_release);
}

ZString ZTuner::NoteName(int32_t note) { return FormatNoteName(note); }

bool ZTuner::GetNote(double* frequency, double* deviation, ZString* name) {
  double f;
  {
    ZScopedLock hold(DetectorLock);
    f = Core.DetectedFrequency;
  }
  if (frequency) *frequency = f;
  if (!(f > 0.0)) return false;
  const double base = Settings && Settings->BaseFrequency > 0.0 ? Settings->BaseFrequency : 440.0;
  // The factor is 12 / ln 2, which turns a natural logarithm into semitones. With a base of 440
  // Hz, 450 Hz gives 1269.389: note 69 once the 1200 is taken off, deviation 0.389.
  const double d = std::log(f / base) * 17.31234049066756 + 1269.0;
  // Stops infinity and NaN before the conversion to an integer.
  if (!(std::fabs(d) < 1e6)) return false;
  const double n = std::rint(d);
  if (deviation) *deviation = d - n;
  if (name) *name = NoteName(int32_t(n) - 1200);
  return true;
}

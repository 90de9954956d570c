// The custom sample and the sample analyzer.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/dsp/ZPitchDetector.h"
#include "library/kernels/ZVectorSafety.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns recorded audio into generator data in two ways, both under the generator's lock.
// SetCustomSample reduces a buffer to one table that the renderer can mix in. AnalyzeSample
// detects the pitch of a stretch of LoadedSample, cuts successive periods at matching crossings,
// brings each to table length, averages them and has AnalyzeShape turn the average into a
// spectrum. The window and resampling helpers work purely on their arguments. SampleAvailable
// tells the outcome of an analysis, so it turns true only after the spectrum is stored.
constexpr int32_t N = ZSignalGenerator::kTableSize;

} // namespace

// A tie between the two powers of two takes the smaller.
int32_t ZSignalGenerator::AnalysisWindowSize(double rate) {
  // A rate of 48000 gives 4096. At 44100 the target is 3763, which is nearer to 4096 than to 2048,
  // so the window is 4096 again.
  const double t = std::nearbyint(0.08533333333333333 * rate);
  // The negated test also catches NaN. The caller treats the returned 0 as an undetectable pitch.
  if (!(t >= 2.0) || t > double(1 << 24)) return 0;
  int64_t u = int64_t(t);
  if (u >= 3) {
    int64_t p = 1;
    while (p < u) p *= 2;
    u = p;
  }
  const double half = double(u / 2);
  return std::fabs(double(u) - t) < std::fabs(half - t) ? int32_t(u) : int32_t(u / 2);
}

// Works in place, so v must have room for N values even when the period is shorter.
void ZSignalGenerator::StretchPeriodLinear(float* v, int32_t n) {
  if (n <= 0 || n == N) return;
  // A single value has no neighbour to interpolate with.
  if (n == 1) {
    std::fill(v + 1, v + N, v[0]);
    return;
  }
  // The factor is 1/8191, so output 0 reads input 0 and the last output reads input n - 1.
  const double c = double(n - 1) * 0.00012208521548040532;
  const auto at = [v, c](int32_t i) {
    const double x = double(i) * c;
    const int32_t k = int32_t(x);
    return float(double(v[k]) + (x - double(k)) * (double(v[k + 1]) - double(v[k])));
  };
  // The direction protects unread input. When stretching, each read lies at or below the written
  // index, so the loop runs down; when shrinking, reads lie at or above it, so it runs up.
  if (n < N) {
    v[N - 1] = v[n - 1];
    for (int32_t i = N - 2; i >= 1; --i) v[i] = at(i);
  } else {
    for (int32_t i = 1; i <= N - 2; ++i) v[i] = at(i);
    v[N - 1] = v[n - 1];
  }
}

void ZSignalGenerator::ResamplePeriodCubic(const float* s, int32_t n, double step, float* out) {
  if (n <= 0) {
    std::fill_n(out, N, 0.0f);
    return;
  }
  for (int32_t i = 0; i < N; ++i) {
    double x = double(i) * step;
    // A non-finite or huge position would not survive the integer conversion, so it reads from 0.
    if (!(std::fabs(x) < 1e15)) x = 0.0;
    const int64_t e = int64_t(x);
    const double d = x - double(e);
    const auto wrap = [n](int64_t k) { return int32_t(((k % n) + n) % n); };
    const double p0 = s[wrap(e + n - 1)], p1 = s[wrap(e)], p2 = s[wrap(e + 1)], p3 = s[wrap(e + 2)];
    // A Catmull-Rom cubic: it passes through p1 at d = 0 and p2 at d = 1. Indices wrap, so
    // neighbours past the period's end come from its start.
    out[i] = float(p1 + d * ((p2 - p0) / 2.0 + d * (2.0 * p2 + p0 + (-5.0 * p1 - p3 + (p3 - p0 + 3.0 * (p1 - p2)) * d) / 2.0)));
  }
}

void ZSignalGenerator::SetCustomSample(ZSampleBuffer& buffer) {
  if (buffer.GetLength() < 1 || buffer.GetChannelCount() < 1) throw ZException(ZString("The specified sample is empty."));
  ZScopedLock hold(lock_, true, true);
  // The caller's buffer itself is resampled, and only its first channel is used.
  buffer.Resample(N, true, false);
  const float* source = buffer.GetChannel(0);
  for (int32_t i = 0; i < N; ++i) CustomSample[i] = std::isfinite(source[i]) ? source[i] : 0.0f;
  const float p = PeakMagnitude(CustomSample, N);
  // Only samples louder than 1 are scaled down; quiet ones keep their level.
  if (p > 1.0f) {
    const float k = 1.0f / p;
    for (float& v : CustomSample) v *= k;
  }
  CustomSamplePresent = true;
  RegenerateRequest = 1;
  SpectrumDirty = 0;
  PostSettingsChanged();
}

void ZSignalGenerator::ClearCustomSample() {
  ZScopedLock hold(lock_, true, true);
  // The sample data stays in place; the next Normal rendering sees the flag and sets the depth to
  // 0.
  CustomSamplePresent = false;
  RegenerateRequest = 1;
  SpectrumDirty = 0;
  PostSettingsChanged();
}

void ZSignalGenerator::AnalyzeSample() {
  ZScopedLock hold(lock_, true, true);
  const int32_t total = LoadedSample.GetChannelCount() >= 1 ? LoadedSample.GetLength() : 0;
  if (total < N) {
    AnalysisMessage = ZString("Sample was not loaded or is too short.");
    SampleAvailable = false;
    return;
  }
  // The stretch stays inside the sample: a short sample or a stored position outside
  // 0..1 starts it at frame 0 at the earliest.
  const double position = std::isfinite(SamplePosition) ? std::clamp(SamplePosition, 0.0, 1.0) : 0.0;
  // With 100000 frames, position 0.9 is pulled back from 90000 to 83616, leaving 16384 frames. At
  // least N frames remain in any case, which the detector's minimum feed below relies on.
  const int32_t start = std::max(0, std::min(total - 16384, int32_t(double(total) * position)));
  const float* s = LoadedSample.GetChannel(0) + start;
  const int32_t count = total - start;
  const double rate = LoadedSample.GetSampleRate();

  const ZString unable("Unable to detect the sample pitch.");
  double f = -1.0;
  const int32_t window = rate >= 1.0 ? AnalysisWindowSize(rate) : 0;
  if (window >= 2) {
    try {
      ZPitchDetector detector;
      detector.Core.LowestFrequency = 20.0;
      detector.Core.HighestFrequency = 1000.0;
      detector.Core.SampleRate = rate;
      detector.FrameSize = window;
      detector.Setup();
      const double rounded = std::nearbyint(rate);
      const int32_t feed = std::max(N, int32_t(std::min(rounded, double(count))));
      detector.Process(s, feed);
      f = detector.Core.DetectedFrequency;
    } catch (const ZException&) {
      f = -1.0;
    }
  }
  // The negated comparison catches NaN and the -1 left by a failed detection.
  if (!(f > 10.0) || !std::isfinite(f)) {
    AnalysisMessage = unable;
    SampleAvailable = false;
    return;
  }
  const double period = rate / f;
  const int32_t P = int32_t(std::min(period, double(N)));

  // The first rising zero crossing and its level.
  int32_t E = count;
  for (int32_t k = 1; k < count; ++k) {
    if (s[k - 1] < 0.0f && s[k] >= 0.0f) {
      E = k;
      break;
    }
  }
  // Later cuts look for this level instead of zero, so the periods start at matching heights.
  const float level = E < count ? s[E] : 0.0f;

  ZTempBuffer accumulator(N * int32_t(sizeof(float)));
  float* A = accumulator.As<float>();
  std::fill_n(A, N, 0.0f);
  // The cut period: at least 8192 values, more when a period is longer (the quick cut
  // holds the whole period before compressing it).
  ZTempBuffer periodScratch(N * int32_t(sizeof(float)));
  int32_t K = E;
  // A period never shorter than one sample, so the crossing test reads inside the stretch.
  const int32_t G0 = std::max(P - 2, 1);
  double F = SampleAveraging;
  int32_t periods = 0;
  int32_t length = 0;
  const int32_t mode = DetectionMode >= 0 && DetectionMode <= 2 ? DetectionMode : 2;
  while (F > 0.1) {
    // Throughout the search i equals K + G + 1, so G is the length of the cut and i - 1 the start
    // of the next one.
    int32_t i = K + G0 + 1;
    if (i >= count) {
      length = G0;
      break;
    }
    int32_t G = G0;
    bool ended = false;
    while (!(s[i - 2] < level && level <= s[i - 1])) {
      ++i;
      ++G;
      if (i >= count) {
        // The stretch ended before a crossing was found; the incomplete period is left out of the
        // average.
        length = count - K - 1;
        ended = true;
        break;
      }
    }
    if (ended) break;
    // Checked before T is fetched, since acquiring a larger buffer may move it.
    if (periodScratch.Size() < G * int32_t(sizeof(float))) periodScratch.Acquire(G * int32_t(sizeof(float)));
    float* T = periodScratch.As<float>();
    // Mode 0 stretches the cut linearly. Mode 1 derives the cubic step from the cut's own length,
    // mode 2 from the detected period.
    if (mode == 0) {
      std::memcpy(T, s + K, sizeof(float) * size_t(G));
      StretchPeriodLinear(T, G);
    } else if (mode == 1) {
      ResamplePeriodCubic(s + K, G, double(float(G) + level - 1.0f) / 8191.0, T);
    } else {
      ResamplePeriodCubic(s + K, G, period / 8191.0, T);
    }
    // An averaging count of 2.5 adds two full periods and a third at half weight.
    const float weight = F >= 1.0 ? 1.0f : float(F);
    for (int32_t j = 0; j < N; ++j) A[j] += T[j] * weight;
    ++periods;
    K = i - 1;
    length = G;
    F -= 1.0;
  }
  const float peak = PeakMagnitude(A, N);
  // The peak scaling also removes the number of summed periods; near silence is not amplified.
  if (peak > 1e-4f) {
    const float k = 1.0f / peak;
    for (int32_t j = 0; j < N; ++j) A[j] *= k;
  }
  PeriodBuffer.SetFormat(1, rate, N, false);
  std::memcpy(PeriodBuffer.GetChannel(0), A, sizeof(float) * N);
  AnalyzeShape(A, SampleMagnitudes, SamplePhases);
  AnalysisMessage = Format(ZString("Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period "
                                   "{1} samples ({2}), analyzed {3}"))
                        .Arg(f)
                        .Arg(length)
                        .Arg(FormatTime(double(length) / rate))
                        .Arg(FormatTime(double(length) * double(periods) / rate))
                        .Arg(FormatFrequencyAsNoteAndCents(f))
                        .GetResult();
  SampleAvailable = true;
}
